#pragma once

#include <vector>

// The publisher's analytics: a game-start report and a game-end report with a score.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void GameStarted() = 0;
    virtual void GameEnded(double score) = 0;
};

class Analytics {
public:
    static void GameStarted();
    static void GameEnded(double score);
    static AnalyticsService* Install(AnalyticsService* service);  // nullptr: reports go nowhere
};

// Remembers every report, for tests: a start is recorded as -1.
class RecordingAnalytics : public AnalyticsService {
public:
    void GameStarted() override { reports.push_back(-1.0); }
    void GameEnded(double score) override { reports.push_back(score); }
    std::vector<double> reports;
};
