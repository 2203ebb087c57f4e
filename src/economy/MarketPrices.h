#pragma once

// What the buy menu charges for each unit, in Gold (a tuning asset made in the scene and
// shared by reference).
class MarketPrices {
public:
    int fighterPrice = 40;
    int hunterPrice = 25;
    int minerPrice = 25;
};
