// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the marks and gaps of a recorded tone and checks them against the lengths
// expected: every mark and every gap between two marks must lie within the tolerance of
// one of the expected lengths, and every period from one mark's start to the next within
// the period tolerance of an expected mark plus an expected gap. A mark is measured from
// its first to its last sample above a tenth of the peak, so the soft rise and fall of
// the tone make marks read short and gaps long by the same amount; the periods are free
// of that and show the timing itself. Reads any sound file libsndfile knows, or raw
// 16-bit mono samples with --raw RATE (what parec records).
//
// With --stamps FILE (tonwick_stamped_monitor_rec's fragments of a raw recording: first
// sample, CLOCK_MONOTONIC ns when it arrived, latency, bytes) a stretch the recording never
// received is told from a silence that was played: where the server stalls it hands on
// fewer samples than the time that passed, so from there on every fragment arrives later
// against its samples. A mark near such a stretch is left unjudged, with the gap and period
// on either side of it: its silence may be the server's, not the player's. More unjudged
// marks than --max-unjudged allows fail.
//
//   tonwick_tone_lengths FILE [--raw RATE] --marks MS,MS --gaps MS,MS,MS
//                        [--tolerance-ms MS] [--gap-tolerance-ms MS] [--period-tolerance-ms MS]
//                        [--max-disturbed-percent P] [--stamps FILE [--max-unjudged N]]
//
// Prints each length found with its count and exits 1 when one fits no expected length.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Options {
  std::string path;
  int rawRateHz = 0;
  std::vector<double> marksMs;
  std::vector<double> gapsMs;
  double toleranceMs = 2.5;
  // The gaps' own tolerance, where it differs from the marks'; below zero: the same.
  double gapToleranceMs = -1;
  double periodToleranceMs = 0.2;
  // The share of marks whose mark, gap or period may miss: a loaded machine can wake the
  // program or the sound server late now and then. Zero unless asked.
  double maxDisturbedPercent = 0;
  std::string stampsPath;
  int maxUnjudged = 0;
};

std::vector<double> parseList(const std::string& text) {
  std::vector<double> values;
  std::stringstream stream(text);
  for (std::string item; std::getline(stream, item, ',');) values.push_back(std::stod(item));
  return values;
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto next = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--raw")
      options.rawRateHz = std::stoi(next());
    else if (arg == "--marks")
      options.marksMs = parseList(next());
    else if (arg == "--gaps")
      options.gapsMs = parseList(next());
    else if (arg == "--tolerance-ms")
      options.toleranceMs = std::stod(next());
    else if (arg == "--gap-tolerance-ms")
      options.gapToleranceMs = std::stod(next());
    else if (arg == "--period-tolerance-ms")
      options.periodToleranceMs = std::stod(next());
    else if (arg == "--max-disturbed-percent")
      options.maxDisturbedPercent = std::stod(next());
    else if (arg == "--stamps")
      options.stampsPath = next();
    else if (arg == "--max-unjudged")
      options.maxUnjudged = std::stoi(next());
    else
      options.path = arg;
  }
  if (options.path.empty() || options.marksMs.empty() || options.gapsMs.empty()) {
    throw std::runtime_error("usage: tonwick_tone_lengths FILE [--raw RATE] --marks MS,.. --gaps MS,..");
  }
  return options;
}

struct Recording {
  std::vector<float> samples;
  int rateHz = 0;
};

Recording readRecording(const Options& options) {
  SF_INFO info{};
  if (options.rawRateHz > 0) {
    info.samplerate = options.rawRateHz;
    info.channels = 1;
    info.format = SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
  }
  SNDFILE* file = sf_open(options.path.c_str(), SFM_READ, &info);
  if (!file) throw std::runtime_error("cannot read " + options.path + ": " + sf_strerror(nullptr));
  Recording recording;
  recording.rateHz = info.samplerate;
  std::vector<float> frame(info.channels);
  while (sf_readf_float(file, frame.data(), 1) == 1) recording.samples.push_back(frame[0]);
  sf_close(file);
  return recording;
}

// A run of sound or silence, in samples.
struct Run {
  bool sound = false;
  std::int64_t lengthSamples = 0;
  std::int64_t startSample = 0;
};

// A stretch of samples, first to last.
struct Stretch {
  std::int64_t first = 0;
  std::int64_t last = 0;
};

struct Fragment {
  std::int64_t endSample = 0;  // one past its last sample
  double lateMs = 0;           // when it arrived, less its end's place in the recording
};

std::vector<Fragment> readStamps(const std::string& path, int rateHz) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) throw std::runtime_error("cannot read " + path);
  std::vector<Fragment> fragments;
  long long first = 0, takenNs = 0, latencyUs = 0;
  std::size_t bytes = 0;
  while (std::fscanf(file, "%lld %lld %lld %zu", &first, &takenNs, &latencyUs, &bytes) == 4) {
    const std::int64_t end = first + static_cast<std::int64_t>(bytes / 2);
    fragments.push_back(
        {end, static_cast<double>(takenNs) / 1e6 - 1000.0 * static_cast<double>(end) / rateHz});
  }
  std::fclose(file);
  return fragments;
}

// Where the recording fell behind the clock for good: a fragment whose lateness over the
// next half second never comes back within 2.5 ms of the least of the 100 ms before it (a
// fragment held up on its way comes back; samples never handed on do not). The stretch
// runs from 100 ms before the first such fragment, where the samples went missing at the
// earliest, to the last one. Its last 100 ms cannot be told.
std::vector<Stretch> findLostStretches(const std::vector<Fragment>& fragments, int rateHz) {
  const std::int64_t before = rateHz / 10, after = rateHz / 2;
  std::vector<Stretch> lost;
  for (std::size_t i = 0; i < fragments.size(); ++i) {
    const std::int64_t at = fragments[i].endSample;
    double earlier = 1e300, later = 1e300;
    for (std::size_t j = i + 1; j-- > 0 && fragments[j].endSample > at - before;)
      earlier = std::min(earlier, fragments[j].lateMs);
    for (std::size_t j = i + 1; j < fragments.size() && fragments[j].endSample <= at + after; ++j)
      later = std::min(later, fragments[j].lateMs);
    // Too little of the recording after it to tell (its last 100 ms): not judged lost.
    if (fragments.back().endSample < at + before || later - earlier <= 2.5) continue;
    if (!lost.empty() && lost.back().last >= at - before)
      lost.back().last = at;
    else
      lost.push_back({at - before, at});
  }
  return lost;
}

// Sound is any sample above a tenth of the loudest one; silences shorter than 3 ms are
// the zero crossings of the tone (down to 170 Hz) and belong to the mark around them.
std::vector<Run> findRuns(const Recording& recording) {
  float peak = 0;
  for (float s : recording.samples) peak = std::max(peak, std::fabs(s));
  const float threshold = peak / 10;
  const std::int64_t bridgeSamples = recording.rateHz * 3 / 1000;
  std::vector<Run> runs;
  std::int64_t markStart = -1, lastLoud = -1;
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(recording.samples.size()); ++i) {
    if (std::fabs(recording.samples[i]) <= threshold) continue;
    if (markStart >= 0 && i - lastLoud > bridgeSamples) {
      runs.push_back({true, lastLoud - markStart + 1, markStart});
      runs.push_back({false, i - lastLoud - 1, lastLoud + 1});
      markStart = i;
    }
    if (markStart < 0) markStart = i;
    lastLoud = i;
  }
  if (markStart >= 0) runs.push_back({true, lastLoud - markStart + 1, markStart});
  return runs;
}

bool fitsOne(double lengthMs, const std::vector<double>& expectedMs, double toleranceMs) {
  for (double expected : expectedMs) {
    if (std::fabs(lengthMs - expected) <= toleranceMs) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parseOptions(argc, argv);
    const Recording recording = readRecording(options);
    const std::vector<Run> runs = findRuns(recording);
    const std::vector<Stretch> lost =
        options.stampsPath.empty()
            ? std::vector<Stretch>{}
            : findLostStretches(readStamps(options.stampsPath, recording.rateHz), recording.rateHz);
    const auto toMs = [&](std::int64_t samples) {
      return 1000.0 * static_cast<double>(samples) / recording.rateHz;
    };
    // Per mark: whether it lies in a lost stretch; its gaps and periods on either side are
    // not judged either.
    std::vector<bool> unjudged((runs.size() + 1) / 2, false);
    for (std::size_t i = 0; i < runs.size(); i += 2) {
      for (const Stretch& stretch : lost) {
        if (runs[i].startSample <= stretch.last &&
            runs[i].startSample + runs[i].lengthSamples > stretch.first)
          unjudged[i / 2] = true;
      }
    }
    const auto judged = [&](std::size_t run) {
      return !unjudged[run / 2] && (run % 2 == 0 || run + 1 >= runs.size() || !unjudged[run / 2 + 1]);
    };
    std::vector<double> periodsMs;
    for (double mark : options.marksMs) {
      for (double gap : options.gapsMs) periodsMs.push_back(mark + gap);
    }
    std::map<long, int> markCounts, gapCounts;
    // Per mark: whether it, the gap after it or the period from it missed.
    std::vector<bool> disturbed((runs.size() + 1) / 2, false);
    int marks = 0;
    double largestPeriodErrorMs = 0;
    for (std::size_t i = 0; i + 1 < runs.size(); i += 2) {
      if (!judged(i + 1)) continue;
      const double periodMs = toMs(runs[i].lengthSamples + runs[i + 1].lengthSamples);
      double errorMs = 1e9;
      for (double expected : periodsMs) errorMs = std::min(errorMs, std::fabs(periodMs - expected));
      largestPeriodErrorMs = std::max(largestPeriodErrorMs, errorMs);
      if (errorMs > options.periodToleranceMs) {
        std::cout << "period of " << periodMs << " ms from mark " << i / 2 + 1 << " fits no expected one\n";
        disturbed[i / 2] = true;
      }
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (!judged(i)) continue;
      const Run& run = runs[i];
      const double lengthMs = toMs(run.lengthSamples);
      const auto& expected = run.sound ? options.marksMs : options.gapsMs;
      ++(run.sound ? markCounts : gapCounts)[std::lround(lengthMs * 10)];
      marks += run.sound;
      const double tolerance =
          run.sound || options.gapToleranceMs < 0 ? options.toleranceMs : options.gapToleranceMs;
      if (!fitsOne(lengthMs, expected, tolerance)) {
        std::cout << (run.sound ? "mark" : "gap") << " of " << lengthMs << " ms at mark " << i / 2 + 1
                  << " fits no expected length\n";
        disturbed[i / 2] = true;
      }
    }
    const auto print = [](const char* name, const std::map<long, int>& counts) {
      std::cout << name << " (ms x count):";
      for (const auto& [tenthsMs, count] : counts) std::cout << ' ' << tenthsMs / 10.0 << 'x' << count;
      std::cout << '\n';
    };
    print("marks", markCounts);
    print("gaps", gapCounts);
    std::cout << "largest period error: " << largestPeriodErrorMs << " ms\n";
    const auto unjudgedMarks = std::count(unjudged.begin(), unjudged.end(), true);
    if (!options.stampsPath.empty()) {
      std::cout << "lost stretches:";
      for (const Stretch& stretch : lost)
        std::cout << ' ' << toMs(stretch.first) << '-' << toMs(stretch.last) << " ms";
      std::cout << "\nunjudged marks: " << unjudgedMarks << " (allowed: " << options.maxUnjudged << ")\n";
    }
    if (marks == 0) {
      std::cout << "no mark found\n";
      return 1;
    }
    const auto disturbedMarks = std::count(disturbed.begin(), disturbed.end(), true);
    std::cout << disturbedMarks << " of " << marks
              << " marks disturbed (allowed: " << options.maxDisturbedPercent << " %)\n";
    if (unjudgedMarks > options.maxUnjudged) {
      std::cout << "too many marks lie where the recording lost samples\n";
      return 1;
    }
    return 100.0 * static_cast<double>(disturbedMarks) <= options.maxDisturbedPercent * marks ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 2;
  }
}
