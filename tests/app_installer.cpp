// The step runner through a view that records what it is told, without a window: which steps
// run and in what order, how a run ends and what it offers after each kind of failure, and
// trying a failed step again.
#include "app/step_runner.h"
#include "entry/built_in_settings.h"
#include "fixtures/environment.h"
#include "fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

// What a view was told, one line per event, and every run's end.
class RecordingView final : public RunView {
  public:
    void stepStarted(std::size_t index, const std::string& title) override {
        tell("started " + std::to_string(index) + " " + title);
    }
    void stepProgress(std::size_t index, const std::string& text) override {
        tell("at " + std::to_string(index) + " " + text);
    }
    void stepEnded(std::size_t index, bool ok, const std::string& note) override {
        tell("ended " + std::to_string(index) + (ok ? " ok " : " failed ") + note);
    }
    void runEnded(const RunEnd& end) override {
        std::lock_guard<std::mutex> hold(lock_);
        ends_.push_back(end);
        told_.push_back(end.allDone() ? "all done" : "not finished");
        changed_.notify_all();
    }
    void retryingFrom(std::size_t index) override {
        tell("retrying from " + std::to_string(index));
    }

    // Waits (a while) until `count` runs have ended.
    bool waitForEnds(std::size_t count) {
        std::unique_lock<std::mutex> hold(lock_);
        // The condition is checked before sleeping, so an end that came earlier counts, and a
        // spurious wake-up does not.
        return changed_.wait_for(hold, std::chrono::seconds(20),
                                 [&] { return ends_.size() >= count; });
    }
    // Returns a copy made under the lock, since a retried run may still be adding events from
    // another thread.
    std::vector<std::string> told() const {
        std::lock_guard<std::mutex> hold(lock_);
        return told_;
    }
    std::vector<RunEnd> ends() const {
        std::lock_guard<std::mutex> hold(lock_);
        return ends_;
    }

  private:
    void tell(const std::string& event) {
        std::lock_guard<std::mutex> hold(lock_);
        told_.push_back(event);
    }

    // Mutable so that the const readers can lock it.
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> told_;
    std::vector<RunEnd> ends_;
};

Step stepThat(const std::string& title, bool ok, Remedy remedy = Remedy::terminalCommand) {
    return Step{title, [title, ok, remedy](Effects&) {
                    return StepOutcome{ok, title + (ok ? " went well" : " broke"), remedy};
                }};
}

class InstallerTest : public testing::Test {
  protected:
    // The log goes to a home of the test's own.
    fixtures::TempDir home{"home"};
    // Declared after `home`, whose path it needs; members are destroyed in reverse, so the folder
    // outlives both variables.
    fixtures::ScopedVariable homeVariable{"HOME", home.path()};
    // The log path the tests expect is built on this same folder.
    fixtures::ScopedVariable stateHome{"XDG_STATE_HOME", home / "state"};
};

struct RunCase {
    const char* name;
    std::vector<Step> steps;
    std::string page;
    std::vector<std::string> told;
    // Nothing when every step succeeds.
    std::optional<Remedy> remedy;
};

// Found by GoogleTest through the namespace of RunCase, so a failing case is reported by its name
// instead of its raw bytes.
void PrintTo(const RunCase& value, std::ostream* out) {
    *out << value.name;
}

class Runs : public InstallerTest, public testing::WithParamInterface<RunCase> {};

// Steps run in order up to the first failure, each told as it starts and ends; the run's end
// says what the user can do next.
TEST_P(Runs, TellTheViewEachStepAndWhatTheEndOffers) {
    const RunCase& test = GetParam();
    RecordingView view;
    InstallSettings settings = builtInSettings();
    settings.downloadPage = test.page;
    const bool allDone = StepRunner(
                             view, [steps = test.steps] { return steps; }, settings)
                             .run();

    EXPECT_EQ(view.told(), test.told);
    ASSERT_EQ(view.ends().size(), 1u);
    const RunEnd end = view.ends()[0];
    EXPECT_EQ(allDone, !test.remedy);
    EXPECT_EQ(end.remedy, test.remedy);
    // Where a Terminal may fare better than the steps did.
    const bool withCommand =
        test.remedy == Remedy::terminalCommand || test.remedy == Remedy::checkConnection ||
        test.remedy == Remedy::checkProxy || test.remedy == Remedy::checkCertificate;
    EXPECT_EQ(end.terminalCommand, withCommand ? builtInSettings().terminalCommand() : "");
    EXPECT_EQ(end.downloadPage, test.remedy == Remedy::newInstaller ? test.page : "");
    EXPECT_EQ(bool(end.openDownloadPage), !end.downloadPage.empty());
    EXPECT_EQ(bool(end.tryAgain), !end.allDone());
    EXPECT_EQ(end.logPath, home / "state/tovik-installer/install.log");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Runs,
    testing::Values(RunCase{"NoSteps", {}, "", {"all done"}, std::nullopt},
                    RunCase{"AllSucceed",
                            {stepThat("get", true), stepThat("start", true)},
                            "",
                            {"started 0 get", "ended 0 ok get went well", "started 1 start",
                             "ended 1 ok start went well", "all done"},
                            std::nullopt},
                    RunCase{
                        "AFailureStopsTheRun",
                        {stepThat("get", true), stepThat("start", false), stepThat("pair", true)},
                        "https://tovik.dev/download",
                        {"started 0 get", "ended 0 ok get went well", "started 1 start",
                         "ended 1 failed start broke", "not finished"},
                        Remedy::terminalCommand},
                    RunCase{"AStepWithoutAnActionFails",
                            {Step{"empty", nullptr}},
                            "",
                            {"started 0 empty", "ended 0 failed ", "not finished"},
                            Remedy::terminalCommand},
                    RunCase{"AnotherScriptWithAPage",
                            {stepThat("get", false, Remedy::newInstaller)},
                            "https://tovik.dev/download",
                            {"started 0 get", "ended 0 failed get broke", "not finished"},
                            Remedy::newInstaller},
                    RunCase{"AnotherScriptWithoutAPage",
                            {stepThat("get", false, Remedy::newInstaller)},
                            "",
                            {"started 0 get", "ended 0 failed get broke", "not finished"},
                            Remedy::newInstaller},
                    RunCase{"AWebPageInPlaceOfTheScript",
                            {stepThat("get", false, Remedy::tryAgainOnceNetworkAllows)},
                            "https://tovik.dev/download",
                            {"started 0 get", "ended 0 failed get broke", "not finished"},
                            Remedy::tryAgainOnceNetworkAllows},
                    RunCase{"AServerInTrouble",
                            {stepThat("get", false, Remedy::tryAgainLater)},
                            "",
                            {"started 0 get", "ended 0 failed get broke", "not finished"},
                            Remedy::tryAgainLater},
                    RunCase{"AConnectionToCheck",
                            {stepThat("get", false, Remedy::checkConnection)},
                            "",
                            {"started 0 get", "ended 0 failed get broke", "not finished"},
                            Remedy::checkConnection},
                    RunCase{"AProxyToCheck",
                            {stepThat("get", false, Remedy::checkProxy)},
                            "",
                            {"started 0 get", "ended 0 failed get broke", "not finished"},
                            Remedy::checkProxy},
                    RunCase{"ACertificateToCheck",
                            {stepThat("get", false, Remedy::checkCertificate)},
                            "",
                            {"started 0 get", "ended 0 failed get broke", "not finished"},
                            Remedy::checkCertificate},
                    RunCase{"AClockToCheck",
                            {stepThat("get", false, Remedy::checkClock)},
                            "",
                            {"started 0 get", "ended 0 failed get broke", "not finished"},
                            Remedy::checkClock}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// Trying again starts at the failed step, on the runner's own thread, with what the steps
// before it left; the steps that succeeded are not run again. What a step has to tell once all
// are done is asked only then, and reaches the run's end.
TEST_F(InstallerTest, TryingAgainRunsTheFailedStepAndThoseAfterItWithWhatTheyShare) {
    auto toolPath = std::make_shared<std::string>();
    int gets = 0;
    int starts = 0;
    int asked = 0;
    const PathAdvice advice{"/x", "~/.zshrc", "export PATH=\"/x:$PATH\""};
    const std::vector<Step> list = {
        Step{"get",
             [toolPath, &gets](Effects&) {
                 ++gets;
                 *toolPath = "/x/tovik";
                 return StepOutcome{true, "here"};
             },
             [toolPath, &asked, advice](Effects&) {
                 ++asked;
                 return *toolPath == "/x/tovik" ? std::optional(advice) : std::nullopt;
             }},
        Step{"start", [toolPath, &starts](Effects&) {
                 const bool ok = ++starts > 1 && *toolPath == "/x/tovik";
                 return StepOutcome{ok, ok ? "running" : "no agent"};
             }}};
    RecordingView view;
    StepRunner runner(
        view, [list] { return list; }, builtInSettings());
    ASSERT_FALSE(runner.run());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(view.ends()[0].pathAdvice, std::nullopt);

    view.ends()[0].tryAgain();
    ASSERT_TRUE(view.waitForEnds(2));
    EXPECT_EQ(view.told(), (std::vector<std::string>{
                               "started 0 get", "ended 0 ok here", "started 1 start",
                               "ended 1 failed no agent", "not finished", "retrying from 1",
                               "started 1 start", "ended 1 ok running", "all done"}));
    EXPECT_TRUE(view.ends()[1].allDone());
    EXPECT_FALSE(view.ends()[1].tryAgain);
    EXPECT_EQ(gets, 1);
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(view.ends()[1].pathAdvice, advice);
}

// While a step runs the view hears the last line its commands print, as a terminal shows it:
// the frame of a progress line redrawn in place that stands when the command goes quiet, and
// never a line of the look-up's own. At most ten lines a second, and none after the step's end.
TEST_F(InstallerTest, TellsTheViewTheRunningStepsLatestLineAtMostTenTimesASecond) {
    const std::string frames = "for i in {1..40}; do printf '\\033[32mframe %d\\033[0m\\r' $i; "
                               "sleep 0.01; done; sleep 0.6";
    const auto started = std::chrono::steady_clock::now();
    RecordingView view;
    StepRunner(
        view,
        [frames] {
            return std::vector<Step>{
                Step{"get",
                     [frames](Effects& effects) {
                         effects.shellWithAnswer(
                             "print 'from a start-up file'; command -v zsh >&3");
                         return StepOutcome{effects.shell(frames).ok, "got"};
                     }},
                Step{"start", [](Effects& effects) {
                         return StepOutcome{effects.shell("print quiet; exit 0").ok, "started"};
                     }}};
        },
        builtInSettings())
        .run();
    const auto elapsed = std::chrono::steady_clock::now() - started;

    const std::vector<std::string> told = view.told();
    ASSERT_GE(told.size(), 6u);
    EXPECT_EQ(told.front(), "started 0 get");
    const auto firstEnd = std::find(told.begin(), told.end(), "ended 0 ok got");
    ASSERT_NE(firstEnd, told.end());
    EXPECT_EQ(*(firstEnd - 1), "at 0 frame 40");
    for (auto at = told.begin() + 1; at != firstEnd; ++at)
        EXPECT_TRUE(at->starts_with("at 0 frame ")) << *at;
    const auto publishes = std::size_t(firstEnd - told.begin() - 1);
    EXPECT_LE(publishes, std::size_t(elapsed / std::chrono::milliseconds(100)) + 1);
    // The second step's line may come too late to be told, never after its end.
    const std::vector<std::string> second(firstEnd + 1, told.end());
    EXPECT_EQ(second.front(), "started 1 start");
    EXPECT_EQ(second.back(), "all done");
    EXPECT_EQ(second[second.size() - 2], "ended 1 ok started");
}

} // namespace
