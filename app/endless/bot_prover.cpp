#include "app/endless/bot_prover.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <regex>
#include <system_error>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/json_records.h"
#include "game/definitions/generated_level_save.h"
#include "game/definitions/save_data.h"

extern char** environ;

namespace app {
namespace {

enum class Outcome { Cleared, Failed, Timeout, Error };

// A data folder of its own for one attempt, removed when the attempt is over.
class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<unsigned> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("looptrap-proof-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The save an attempt starts from: the level's number and its generated record, the state a
// retry of the level starts from.
void WriteSave(const std::filesystem::path& folder, const LevelRequest& request) {
  SaveData save;
  save.level = request.levelNumber;
  GeneratedLevelRecord record{request.levelNumber, request.band, request.seed, request.tweak};
  nlohmann::json prefs = {{kSaveKey, engine::JsonRecords::ToJson(save)},
                          {kGeneratedLevelKey, engine::JsonRecords::ToJson(record)}};
  std::ofstream(folder / "prefs.json") << prefs.dump();
}

// The attempt's environment: this one's, less what would make the child report on this process's
// behalf (a preloaded probe, its output file, a start-up trace).
std::vector<char*> AttemptEnvironment() {
  std::vector<char*> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (!text.starts_with("LD_PRELOAD=") && !text.starts_with("LOOPTRAP_HEAP_PROBE=") &&
        !text.starts_with("LOOPTRAP_STARTUP_TRACE=")) {
      env.push_back(*entry);
    }
  }
  env.push_back(nullptr);
  return env;
}

Outcome ParseSummary(const std::string& text) {
  static const std::regex kSummary(
      R"(autoplay: 1 level played: (\d+) cleared, (\d+) failed, (\d+) timeouts)");
  std::smatch m;
  if (!std::regex_search(text, m, kSummary)) {
    return Outcome::Error;
  }
  if (m[1] == "1") {
    return Outcome::Cleared;
  }
  if (m[2] == "1") {
    return Outcome::Failed;
  }
  return m[3] == "1" ? Outcome::Timeout : Outcome::Error;
}

// One attempt: a headless game with the bot at `botSeed`, in a child process.
Outcome RunAttempt(const ProverSetup& setup, const LevelRequest& request, uint32_t botSeed,
                   const std::atomic<bool>& cancelled) {
  ScratchFolder data;
  WriteSave(data.path(), request);
  std::vector<std::string> args = {
      setup.game.string(),    "--headless",         "--autoplay",
      "--no-feedback",        "--content",          setup.contentDir.string(),
      "--data-dir",           data.path().string(), "--seed",
      std::to_string(botSeed)};
  if (!setup.persona.empty()) {
    args.insert(args.end(), {"--persona", setup.persona});
  }
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    return Outcome::Error;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  std::vector<char*> env = AttemptEnvironment();
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return Outcome::Error;
  }
  // The child writes its summary as it ends; until then the pipe is watched a few times a
  // second so that a cancelled proof ends its attempts at once.
  std::string text;
  char buffer[512];
  bool killed = false;
  for (;;) {
    pollfd watch{out[0], POLLIN, 0};
    const int ready = poll(&watch, 1, 50);
    if (cancelled && !killed) {
      kill(pid, SIGKILL);
      killed = true;
    }
    if (ready < 0 && errno != EINTR) {
      break;
    }
    if (ready <= 0) {
      continue;
    }
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (cancelled || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return Outcome::Error;
  }
  return ParseSummary(text);
}

}  // namespace

std::filesystem::path ThisExecutable() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec);
}

ProofResult BotProver::Prove(const LevelRequest& request) {
  const auto began = std::chrono::steady_clock::now();
  const ProofRule rule = RuleFor(TargetOf(request.band), setup_.attempts);
  std::vector<Outcome> outcomes(static_cast<size_t>(rule.attempts), Outcome::Error);
  std::vector<bool> done(outcomes.size(), false);
  std::mutex mutex;
  size_t next = 0;
  size_t settledAt = 0;  // attempts the verdict is taken over, once settled

  // The verdict over the attempts finished in seed order: settled at the first attempt after
  // which the clears can no longer end within the rule, a run live-locked or broke, or every
  // attempt is in. Returns how many attempts it rests on, 0 while it is open.
  auto settle = [&]() -> size_t {
    int32_t clears = 0;
    for (size_t i = 0; i < outcomes.size() && done[i]; ++i) {
      if (outcomes[i] == Outcome::Timeout || outcomes[i] == Outcome::Error) {
        return i + 1;
      }
      clears += outcomes[i] == Outcome::Cleared ? 1 : 0;
      const int32_t left = rule.attempts - static_cast<int32_t>(i + 1);
      if (clears > rule.highest || clears + left < rule.lowest || left == 0) {
        return i + 1;
      }
    }
    return 0;
  };

  auto worker = [&] {
    for (;;) {
      size_t index = 0;
      {
        std::lock_guard lock(mutex);
        if (settledAt != 0 || next >= outcomes.size() || cancelled_) {
          return;
        }
        index = next++;
      }
      Outcome outcome = RunAttempt(setup_, request, static_cast<uint32_t>(index + 1), cancelled_);
      std::lock_guard lock(mutex);
      outcomes[index] = outcome;
      done[index] = true;
      if (settledAt == 0) {
        settledAt = settle();
      }
    }
  };
  std::vector<std::thread> threads;
  for (int32_t i = 0; i < std::max(setup_.workers, 1); ++i) {
    threads.emplace_back(worker);
  }
  for (std::thread& t : threads) {
    t.join();
  }

  // Attempts past the one that settled it ran on other workers meanwhile; they do not count.
  ProofResult result;
  for (size_t i = 0; i < settledAt; ++i) {
    ++result.attempts;
    result.clears += outcomes[i] == Outcome::Cleared ? 1 : 0;
    result.failures += outcomes[i] == Outcome::Failed ? 1 : 0;
    result.timeouts += outcomes[i] == Outcome::Timeout ? 1 : 0;
    result.errors += outcomes[i] == Outcome::Error ? 1 : 0;
  }
  result.proven = !cancelled_ && result.attempts == rule.attempts && result.timeouts == 0 &&
                  result.errors == 0 && result.clears >= rule.lowest &&
                  result.clears <= rule.highest;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return result;
}

}  // namespace app
