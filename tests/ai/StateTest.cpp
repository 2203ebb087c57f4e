/*
 * Checks what a State does in a frame: it runs its actions in list order, then asks its
 * transitions in list order, where a true answer ends the walk and a false branch switches the
 * state but lets the walk go on. The test decisions give a fixed answer and count the questions,
 * and the test actions write their names into a shared log, so reach and order can be read
 * afterwards. Each test fills the lists through the StateGraph and then calls Machine::Run, which
 * spawns the fighter and already runs one frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/Action.h"
#include "ai/Decision.h"
#include "ai/State.h"
#include "ai/StateController.h"
#include "ai/StateGraph.h"
#include "support/AiScene.h"

namespace {

// Answers as told and counts the questions.
class FixedDecision : public Decision {
public:
    explicit FixedDecision(bool answer) : answer(answer) {}
    bool Deside(StateController&) override {
        ++asked;
        return answer;
    }
    bool answer;
    // A count and not a flag: 0 shows that the walk ended earlier, and 1 that the decision was not
    // asked again in a later frame.
    int asked = 0;
};

// Writes its name into a shared log when it runs; may pause the machine.
class LoggingAction : public Action {
public:
    // In the initialiser list the names in brackets are the parameters, so it is the argument that
    // gets moved from. The log is held by reference and has to outlive each Act call.
    LoggingAction(std::string name, std::vector<std::string>& log, float pause = 0)
        : name(std::move(name)), log(log), pause(pause) {}
    void Act(StateController& c) override {
        log.push_back(name);
        // DelayState returns at once, so the rest of the frame goes on and the pause is felt from
        // the next one.
        if (pause > 0) c.DelayState(pause);
    }
    std::string name;
    std::vector<std::string>& log;
    float pause;
};

// A fighter with a controller whose hunger is off, running `start` from its first frame.
struct Machine {
    AiScene scene;
    StateGraph graph;
    StateController* ai = nullptr;
    std::vector<std::string> log;

    // Without satiety loss neither eating nor starving can disturb the state, however many frames
    // a test steps.
    Machine() { scene.stats.hungerDecreaseSpeed = 0; }
    // Fill the start state's lists before this call, because it steps a frame. The state is set
    // ahead of that step, so the very first frame runs it.
    void Run(State& start) {
        ai = &scene.SpawnAI("Fighter", 0, {0, 0, 0}, nullptr);
        ai->state = &start;
        scene.Step();
    }
};

// Where a transition's answer leads, by name: "" (none), "S" (the state asking), "A", "B", "C".
struct Row {
    // The answer picks the name: whenTrue is ignored on false, and whenFalse on true.
    bool answer;
    const char* whenTrue;
    const char* whenFalse;
};
struct OrderCase {
    const char* what;
    std::vector<Row> rows;
    const char* endsIn;
    // Needs an entry for each row, in the same order, since the test walks both lists with one
    // index.
    std::vector<int> asked;  // per row
};

class TransitionOrder : public testing::TestWithParam<OrderCase> {};

// Compares the question counts as well as the final state, because a wrong walk can still end in
// the right place. All four states exist before the rows are read, so a row may name any of them,
// the asking one included.
TEST_P(TransitionOrder, FirstTrueWinsAndFalseBranchesSwitchButGoOn) {
    const OrderCase& k = GetParam();
    Machine m;
    State& s = m.graph.AddState("S");
    State& a = m.graph.AddState("A");
    State& b = m.graph.AddState("B");
    State& c = m.graph.AddState("C");
    // The other states would send the machine away if they were asked this frame.
    for (State* other : {&a, &b, &c})
        other->transitions = {{&m.graph.Add<FixedDecision>(true), &s, nullptr}};
    // An empty name becomes a null state, meaning that this branch leads nowhere.
    auto pick = [&](const char* n) -> State* {
        const std::string name = n;
        return name.empty() ? nullptr : m.graph.Find(name);
    };
    std::vector<FixedDecision*> decisions;
    for (const Row& r : k.rows) {
        auto& d = m.graph.Add<FixedDecision>(r.answer);
        decisions.push_back(&d);
        // The place in the list is the order of asking, so the rows are added as they come.
        s.transitions.push_back({&d, pick(r.whenTrue), pick(r.whenFalse)});
    }
    m.Run(s);
    // Ends the test on a null state, because the next check reads its name.
    ASSERT_NE(m.ai->state, nullptr);
    EXPECT_EQ(m.ai->state->name, k.endsIn) << k.what;
    for (std::size_t i = 0; i < decisions.size(); ++i)
        EXPECT_EQ(decisions[i]->asked, k.asked[i]) << k.what << ", transition " << i;
}

// In the second case the false answer moves the machine to B, the walk goes on and the true answer
// moves it to C, so both decisions are asked once. In the first case true ends the walk at A and
// the second count stays 0. A true answer with an empty target ends the walk too: the machine
// stays in S, with counts 1 and 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransitionOrder,
    testing::Values(
        OrderCase{"two true answers: the first wins, the second is not asked",
                  {{true, "A", ""}, {true, "B", ""}},
                  "A",
                  {1, 0}},
        OrderCase{"a false branch is overridden by a later true answer",
                  {{false, "", "B"}, {true, "C", ""}},
                  "C",
                  {1, 1}},
        OrderCase{"a false branch stands when nothing later answers true",
                  {{false, "", "B"}, {false, "", ""}},
                  "B",
                  {1, 1}},
        OrderCase{"the last false branch asked wins over an earlier one",
                  {{false, "", "A"}, {false, "", "B"}},
                  "B",
                  {1, 1}},
        OrderCase{"a true answer to the current state changes nothing and ends the check",
                  {{true, "S", ""}, {true, "A", ""}},
                  "S",
                  {1, 0}},
        OrderCase{"a true answer without a state stays and ends the check",
                  {{true, "", "A"}, {true, "B", ""}},
                  "S",
                  {1, 0}},
        OrderCase{
            "false answers without states stay", {{false, "A", ""}, {false, "B", ""}}, "S", {1, 1}},
        OrderCase{"no transitions: the state never leaves", {}, "S", {}}));

// Actions and decision share one log, so a single comparison covers the order of both. "next" is
// missing from it after the first frame, although the machine is already in that state.
TEST(State, ActionsRunInOrderBeforeTheTransitions) {
    Machine m;
    State& s = m.graph.AddState("S");
    State& next = m.graph.AddState("Next");
    next.actions = {&m.graph.Add<LoggingAction>("next", m.log)};

    // A decision that writes into the same log, so the order shows.
    class LoggingDecision : public Decision {
    public:
        explicit LoggingDecision(std::vector<std::string>& log) : log(log) {}
        bool Deside(StateController&) override {
            log.push_back("decide");
            return true;
        }
        std::vector<std::string>& log;
    };
    s.actions = {&m.graph.Add<LoggingAction>("first", m.log),
                 &m.graph.Add<LoggingAction>("second", m.log)};
    s.transitions = {{&m.graph.Add<LoggingDecision>(m.log), &next, nullptr}};
    m.Run(s);
    EXPECT_EQ(m.log, (std::vector<std::string>{"first", "second", "decide"}));
    EXPECT_EQ(m.ai->state, &next);
    m.scene.Step();
    EXPECT_EQ(m.log.back(), "next");  // the new state runs from the next frame
}

// In frame 1 the first decision moves the machine to B, and the second, still one of S's, is asked
// all the same. Had the walk passed to B's list, its true answer would have sent the machine
// straight back to S. That happens in frame 2 instead.
TEST(State, AFalseBranchDoesNotHandTheCheckToTheNewState) {
    Machine m;
    State& s = m.graph.AddState("S");
    State& b = m.graph.AddState("B");
    auto& fromB = m.graph.Add<FixedDecision>(true);
    b.transitions = {{&fromB, &s, nullptr}};
    auto& second = m.graph.Add<FixedDecision>(false);
    s.transitions = {{&m.graph.Add<FixedDecision>(false), nullptr, &b},
                     {&second, nullptr, nullptr}};
    m.Run(s);
    EXPECT_EQ(m.ai->state, &b);
    EXPECT_EQ(second.asked, 1);  // S's own list was walked to its end
    EXPECT_EQ(fromB.asked, 0);   // B is asked from the next frame only
    m.scene.Step();
    EXPECT_EQ(fromB.asked, 1);
    EXPECT_EQ(m.ai->state, &s);
}

// Run and three steps make four frames, and the action behind the null entry logs in each, hence
// 4. The transition without a decision never leads to A. One error over all four frames means the
// report is not repeated per frame, nor made again for the second empty entry.
TEST(State, EmptyEntriesAreSkippedAndReportedOnce) {
    Machine m;
    State& s = m.graph.AddState("Broken");
    State& a = m.graph.AddState("A");
    s.actions = {nullptr, &m.graph.Add<LoggingAction>("ran", m.log)};
    s.transitions = {{nullptr, &a, nullptr}};
    m.Run(s);
    m.scene.Step(3);
    EXPECT_EQ(m.log.size(), 4u);
    EXPECT_EQ(m.ai->state, &s);
    EXPECT_EQ(m.scene.world.log.Count(LogSink::Level::Error), 1);
    EXPECT_TRUE(m.scene.world.log.Contains(LogSink::Level::Error, "State \"Broken\": action 0"));
}

// The pause turns the machine off at once, but a frame under way is run to its end. Only the next
// frame finds the machine off and skips the state.
TEST(State, APauseStartedByAnActionKeepsThatFrameGoingThenStopsTheMachine) {
    Machine m;
    State& s = m.graph.AddState("S");
    State& a = m.graph.AddState("A");
    s.actions = {&m.graph.Add<LoggingAction>("pauses", m.log, 0.5f),
                 &m.graph.Add<LoggingAction>("after", m.log)};
    // Answers false with no false branch, so the machine stays in S and the same actions can be
    // counted again after the pause.
    auto& ask = m.graph.Add<FixedDecision>(false);
    s.transitions = {{&ask, &a, nullptr}};
    m.Run(s);
    EXPECT_EQ(m.log, (std::vector<std::string>{"pauses", "after"}));
    EXPECT_EQ(ask.asked, 1);
    EXPECT_FALSE(m.ai->stateOn());
    m.scene.Step();
    EXPECT_EQ(m.log.size(), 2u);
    EXPECT_EQ(ask.asked, 1);
    // Back on in the frame that reaches half a second after the pause began; the state runs
    // again from the next one.
    int frames = 0;
    // Run was frame 1 and the single step frame 2, so the loop starts with frame 3. Half a second
    // is 30 frames, which puts the switch in frame 31, 29 steps on. The cap ends the loop if the
    // machine stays off.
    while (!m.ai->stateOn() && frames < 100) {
        m.scene.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 29);  // frames 3 to 31: the pause began in frame 1
    EXPECT_EQ(m.log.size(), 2u);
    // Both actions log once more, 2 + 2, and the first starts a new pause.
    m.scene.Step();
    EXPECT_EQ(m.log.size(), 4u);
}

}  // namespace
