// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-key loop on a key line that another thread drives in real time, with the
// host clock's real waiting:
//   1. the time from a CTS change to the tone request it causes (a tone queued at a
//      key-down, the cut at a key-up), with the change waking the clock as the serial
//      line's helper thread does, and without it (the 1 ms poll alone); once with changes
//      15-25 ms apart (keying: the loop polls between them) and once 150-250 ms apart (the
//      key still between them: the loop waits long where the line wakes it);
//   2. the CPU the idle loop uses where the line wakes the clock (waits up to 1 s) and,
//      as the baseline in the same run, where it must be polled (1 ms), interleaved and
//      repeated, with their ratio; beside them the CPU of the host clock's 1 ms wait alone.
//
//   key_line_bench [--changes N] [--still-changes N] [--idle-seconds S] [--repeats R]

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "hand_key_bench_parts.h"
#include "keying/key_oscillator.h"
#include "platform/host/time/host_clock.h"
#include "platform/sim/sim_key_input.h"
#include "records/program_state.h"

namespace {

using namespace tonwick;

constexpr Nanos MS = 1'000'000;

// A key line whose CTS the bench thread sets, with the change flag of the real register.
class ThreadDrivenKeyLine final : public KeyLines {
 public:
  ThreadDrivenKeyLine(Clock& clock, bool wakeOnChange) : clock_(clock), wakeOnChange_(wakeOnChange) {}

  std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> openPort(int) override {
    return std::make_unique<Device>(*this);
  }
  // Answers the time of the change.
  Nanos setKey(bool down) {
    Nanos changedAt = 0;
    {
      std::lock_guard lock(mutex_);
      changedAt = clock_.now();
      if (down != ctsOn_) changed_ = true;
      ctsOn_ = down;
    }
    if (wakeOnChange_) clock_.wake();
    return changedAt;
  }
  long statusReads() const { return statusReads_; }
  bool wakesOnChange() const { return wakeOnChange_; }

 private:
  class Device final : public KeyLineDevice {
   public:
    explicit Device(ThreadDrivenKeyLine& line) : line_(line) {}
    void raiseRts() override {}
    // A change wakes the clock itself.
    std::optional<Nanos> watchedSince() const override {
      return line_.wakesOnChange() ? std::optional<Nanos>(WATCHED_ALWAYS) : std::nullopt;
    }
    KeyLineStatus readStatus() override {
      std::lock_guard lock(line_.mutex_);
      ++line_.statusReads_;
      const KeyLineStatus status{line_.changed_, line_.ctsOn_};
      line_.changed_ = false;
      return status;
    }

   private:
    ThreadDrivenKeyLine& line_;
  };

  Clock& clock_;
  bool wakeOnChange_;
  std::mutex mutex_;
  bool ctsOn_ = false;
  bool changed_ = false;
  long statusReads_ = 0;  // read by the bench after the loop has ended
};

// One oscillator loop on a key line the bench drives.
struct Bench {
  explicit Bench(bool wakeOnChange) : line(rig.clock, wakeOnChange) {}

  bench::HandKeyRig rig;
  ThreadDrivenKeyLine line;

  template <typename Drive>
  void run(Drive drive) {
    rig.run(line, drive);
  }
};

struct LatencyFigures {
  double medianMs, p99Ms, maxMs;
  std::size_t changes;
};

LatencyFigures measureLatency(bool wakeOnChange, int changes, int minGapMs, int maxGapMs) {
  Bench bench(wakeOnChange);
  std::vector<Nanos> changeTimes;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> gapMs(minGapMs, maxGapMs);
  bench.run([&] {
    bool down = false;
    for (int i = 0; i < changes; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(gapMs(random)));
      down = !down;
      changeTimes.push_back(bench.line.setKey(down));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  const std::vector<Nanos>& requests = bench.rig.audio.requestTimes;
  // The Esc adds one cut when it silences a sounding tone.
  const std::size_t paired = std::min(changeTimes.size(), requests.size());
  std::vector<double> latenciesMs;
  for (std::size_t i = 0; i < paired; ++i) latenciesMs.push_back((requests[i] - changeTimes[i]) / 1e6);
  std::sort(latenciesMs.begin(), latenciesMs.end());
  auto at = [&](double q) { return latenciesMs[static_cast<std::size_t>(q * (latenciesMs.size() - 1))]; };
  return {at(0.5), at(0.99), latenciesMs.back(), paired};
}

struct IdleFigures {
  double cpuPercent;
  double statusReadsPerSecond;
};

IdleFigures measureIdle(bool wakeOnChange, double seconds) {
  Bench idle(wakeOnChange);
  const double cpuBefore = bench::processCpuSeconds();
  const Nanos wallBefore = idle.rig.clock.now();
  idle.run([&] { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); });
  const double wallSeconds = (idle.rig.clock.now() - wallBefore) / 1e9;
  const double cpu = bench::processCpuSeconds() - cpuBefore;
  return {100 * cpu / wallSeconds, idle.line.statusReads() / wallSeconds};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int changes = 400;
  int stillChanges = 60;
  double idleSeconds = 10;
  int repeats = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--changes") == 0 && i + 1 < argc) {
      changes = std::stoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--still-changes") == 0 && i + 1 < argc) {
      stillChanges = std::stoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--idle-seconds") == 0 && i + 1 < argc) {
      idleSeconds = std::stod(argv[++i]);
    } else if (std::strcmp(argv[i], "--repeats") == 0 && i + 1 < argc) {
      repeats = std::max(1, std::stoi(argv[++i]));
    } else {
      std::cerr
          << "usage: key_line_bench [--changes N] [--still-changes N] [--idle-seconds S] [--repeats R]\n";
      return 2;
    }
  }

  // Changes further apart than the settling time of a reported change, so that none waits
  // for it; the still key's changes further apart than the quiet time before a long wait.
  struct Pace {
    const char* name;
    int changes, minGapMs, maxGapMs;
  };
  for (const Pace& pace : {Pace{"keying, 15-25 ms apart", changes, 15, 25},
                           Pace{"key still, 150-250 ms apart", stillChanges, 150, 250}}) {
    for (const bool wake : {true, false}) {
      const LatencyFigures f = measureLatency(wake, pace.changes, pace.minGapMs, pace.maxGapMs);
      std::printf("change -> tone request, %s, %s: median %.3f ms, p99 %.3f ms, max %.3f ms (%zu changes)\n",
                  pace.name, wake ? "woken at the change" : "1 ms poll only", f.medianMs, f.p99Ms, f.maxMs,
                  f.changes);
    }
  }

  std::vector<double> woken, polled, ratios;
  for (int run = 0; run < repeats; ++run) {
    const IdleFigures w = measureIdle(true, idleSeconds);
    const IdleFigures p = measureIdle(false, idleSeconds);
    std::printf(
        "idle loop, run %d: woken at changes %.4f %% of one core (%.1f status reads/s), 1 ms poll %.4f %% "
        "(%.0f reads/s)\n",
        run + 1, w.cpuPercent, w.statusReadsPerSecond, p.cpuPercent, p.statusReadsPerSecond);
    woken.push_back(w.cpuPercent);
    polled.push_back(p.cpuPercent);
    ratios.push_back(w.cpuPercent / p.cpuPercent);
  }
  std::printf("idle loop, median of %d: woken at changes %.4f %%, 1 ms poll %.4f %%, ratio %.4f\n", repeats,
              median(woken), median(polled), median(ratios));

  Bench floor(true);
  const double floorCpuBefore = bench::processCpuSeconds();
  const Nanos floorStart = floor.rig.clock.now();
  long waits = 0;
  while (floor.rig.clock.now() - floorStart < static_cast<Nanos>(idleSeconds * 1e9)) {
    floor.rig.clock.waitUntil(floor.rig.clock.now() + KeyLineService::IDLE_WAIT);
    ++waits;
  }
  const double floorWallSeconds = (floor.rig.clock.now() - floorStart) / 1e9;
  const double floorCpu = bench::processCpuSeconds() - floorCpuBefore;
  std::printf("host clock 1 ms wait alone: %.3f s CPU in %.1f s, %.2f %% of one core, %.1f us per wait\n",
              floorCpu, floorWallSeconds, 100 * floorCpu / floorWallSeconds,
              1e6 * floorCpu / static_cast<double>(waits));
  return 0;
}
