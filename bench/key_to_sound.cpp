// SPDX-License-Identifier: GPL-3.0-or-later
// Key change to first sample at the sink: reads the key driver's change times
// (TONWICK_KEY_TIMES) and a recording of the sink's monitor made by the tests' stamped
// recorder (tests/terminal/stamped_monitor_rec.c), and gives, for each close of the key
// line, how long after it the first sample of a tone reached the sink; then the median, the
// 95th percentile and the largest.
//
//   key_to_sound TIMES PREFIX [--line cts|dsr] [--rate HZ] [--stamp latency|arrival]
//
// A tone starts at the first sample above a thousandth of full scale after 20 ms below it;
// a close with no tone starting within 100 ms after it counts as not heard.
//
// How a sample's time at the sink is told (--stamp):
// - latency (the default): its fragment's time taken less the latency the server reported
//   for the recording then. Right where those reports are (PulseAudio).
// - arrival: from when the fragments arrived. No sample reached the sink later than a
//   fragment from its own on reached the recorder, less the samples from it to that
//   fragment's end; the earliest such bound within 300 ms after it is taken. For a server
//   whose reported recording latency jumps by milliseconds from fragment to fragment
//   (PipeWire's pulse server: with it, tones stamped up to 7 ms before their key closed).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int THRESHOLD = 33;
constexpr double QUIET_BEFORE_S = 0.020;
constexpr double HEARD_WITHIN_NS = 100e6;
constexpr double ARRIVAL_WINDOW_NS = 300e6;

struct Fragment {
  long long first;
  long long takenNs;
  long long latencyUs;
  long long samples;
};

std::vector<std::int16_t> readSamples(const std::string& path) {
  std::vector<std::int16_t> samples;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return samples;
  std::int16_t buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, sizeof buffer[0], 4096, file)) > 0;)
    samples.insert(samples.end(), buffer, buffer + got);
  std::fclose(file);
  return samples;
}

std::vector<Fragment> readFragments(const std::string& path) {
  std::vector<Fragment> fragments;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return fragments;
  Fragment fragment{};
  std::size_t bytes = 0;
  while (std::fscanf(file, "%lld %lld %lld %zu", &fragment.first, &fragment.takenNs, &fragment.latencyUs,
                     &bytes) == 4) {
    fragment.samples = static_cast<long long>(bytes / sizeof(std::int16_t));
    fragments.push_back(fragment);
  }
  std::fclose(file);
  return fragments;
}

double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const std::size_t index =
      static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size()))) - 1;
  return values[std::min(index, values.size() - 1)];
}

// When sample i of fragment k reached the sink, by the server's reported latency.
double stampedByLatency(const std::vector<Fragment>& fragments, std::size_t k, long long i, int rate) {
  const Fragment& f = fragments[k];
  return static_cast<double>(f.takenNs) - static_cast<double>(f.latencyUs) * 1e3 +
         static_cast<double>(i - f.first) * 1e9 / rate;
}

// When sample i of fragment k reached the sink at the latest, by the fragments' arrivals:
// no later than any fragment from k on arrived, less the samples between i and its end.
// Only later fragments bound it: where the recording lost samples (a monitor overrun),
// the ones before would place it too early.
double stampedByArrival(const std::vector<Fragment>& fragments, std::size_t k, long long i, int rate) {
  double latest = static_cast<double>(fragments[k].takenNs);
  for (std::size_t j = k; j < fragments.size(); ++j) {
    const Fragment& f = fragments[j];
    if (static_cast<double>(f.takenNs - fragments[k].takenNs) > ARRIVAL_WINDOW_NS) break;
    latest = std::min(
        latest, static_cast<double>(f.takenNs) - static_cast<double>(f.first + f.samples - i) * 1e9 / rate);
  }
  return latest;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: key_to_sound TIMES PREFIX [--line cts|dsr] [--rate HZ] [--stamp latency|arrival]\n");
    return 2;
  }
  std::string line = "cts";
  int rate = 48000;
  bool byArrival = false;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--line") line = argv[i + 1];
    if (std::string(argv[i]) == "--rate") rate = std::atoi(argv[i + 1]);
    if (std::string(argv[i]) == "--stamp") byArrival = std::string(argv[i + 1]) == "arrival";
  }
  const std::string prefix = argv[2];
  const std::vector<std::int16_t> samples = readSamples(prefix + ".raw");
  const std::vector<Fragment> fragments = readFragments(prefix + ".frag");
  if (samples.empty() || fragments.empty()) {
    std::fprintf(stderr, "key_to_sound: no recording at %s.raw and .frag\n", prefix.c_str());
    return 1;
  }
  // When each tone's first sample reached the sink.
  std::vector<double> onsetsNs;
  const auto quiet = static_cast<long long>(QUIET_BEFORE_S * rate);
  long long lastLoud = -quiet - 1;
  std::size_t fragment = 0;
  for (long long i = 0; i < static_cast<long long>(samples.size()); ++i) {
    if (std::abs(samples[static_cast<std::size_t>(i)]) <= THRESHOLD) continue;
    if (i - lastLoud > quiet) {
      while (fragment + 1 < fragments.size() && fragments[fragment + 1].first <= i) ++fragment;
      onsetsNs.push_back(byArrival ? stampedByArrival(fragments, fragment, i, rate)
                                   : stampedByLatency(fragments, fragment, i, rate));
    }
    lastLoud = i;
  }
  std::vector<double> delaysMs;
  int closes = 0;
  std::FILE* times = std::fopen(argv[1], "r");
  if (times == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  char name[8];
  int on = 0;
  long long atNs = 0;
  while (std::fscanf(times, "%7s %d %lld", name, &on, &atNs) == 3) {
    if (line != name || on != 1) continue;
    ++closes;
    const auto onset = std::lower_bound(onsetsNs.begin(), onsetsNs.end(), static_cast<double>(atNs));
    if (onset != onsetsNs.end() && *onset - static_cast<double>(atNs) < HEARD_WITHIN_NS)
      delaysMs.push_back((*onset - static_cast<double>(atNs)) / 1e6);
  }
  std::fclose(times);
  if (delaysMs.empty()) {
    std::printf("presses %d heard 0\n", closes);
    return 1;
  }
  std::printf("presses %d heard %zu median %.2f p95 %.2f max %.2f ms\n", closes, delaysMs.size(),
              percentile(delaysMs, 0.5), percentile(delaysMs, 0.95), percentile(delaysMs, 1.0));
  return 0;
}
