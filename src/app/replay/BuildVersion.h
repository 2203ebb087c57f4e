#pragma once

// The build that is running, as `git describe` told it when the build was configured
// ("unknown" outside a repository). A record names the build that made it.
const char* BuildVersion();
