#pragma once

// Installs a service (Store, Profile: any with a static Install that gives back the one it
// replaced) for as long as it lives, then puts back the one before.
template <class Service>
class Installed {
public:
    template <class Kind>
    explicit Installed(Kind& service) : previous_(Service::Install(&service)) {}
    ~Installed() { Service::Install(previous_); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    decltype(Service::Install(nullptr)) previous_;
};
