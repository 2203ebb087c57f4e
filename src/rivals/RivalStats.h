#pragma once

// How the computer teams play on a level that turns rivals on: what they keep, what they buy
// and when they sail. A plain tuning asset; the level's `rivals` object overrides any field.
struct RivalStats {
    // Spending, per island the team holds, one purchase per island and decision.
    int reserve = 20;    // gold the team keeps back
    int targetArmy = 8;  // fighters (the leader counts) an island buys up to
    int meatShort = 40;  // below this much meat the team buys hunters first
    int maxHunters = 8;  // ...up to this many on the island
    int maxMiners = 5;   // miners an island buys up to once its army stands
    // Attacking: the army on an island sails for the nearest island of another team when it
    // has at least `minArmy` and `attackMargin` more than the target's defenders; never
    // before `gracePeriod` seconds of the level have passed.
    int attackMargin = 6;
    // A feud: the computer teams make for each other's islands first, Blue's only once no
    // other computer team holds one.
    bool feud = false;
    int minArmy = 12;
    float gracePeriod = 480;
    float decisionInterval = 4;  // seconds between decisions: the pace of buying
    // The autopilot: the clearance kept from other islands' coasts (units), the wait for the
    // crew to stand on deck, and a crossing given up (the crew lands where it is) after
    // `maxCrossing` seconds.
    float seaClearance = 14;
    float boardingWait = 5;
    float maxCrossing = 150;
};
