#pragma once
// Which physics configuration a benchmark's world plays, from the command line: --parts=engine (the default
// world), or --parts=LIST, a comma-separated list of the engine's own parts taken on top of Bullet's best
// configuration (lists, box, solver: see PhysicsSettings), "stock" for none of them. Given more than once,
// the configurations play in turn within each round (the order flipped every other round), so that a
// drifting machine speed falls on all of them alike; each configuration's figures are reported, and beside
// the first one's the median over the rounds of the ratio of each round's medians. --rounds=N sets how many
// rounds each benchmark plays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace bench {

struct Configuration {
  std::string name;
  engine::PhysicsSettings settings;
};

inline bool ParseParts(const std::string& list, engine::PhysicsSettings& settings) {
  settings = engine::PhysicsSettings{};
  if (list == "engine") return true;
  settings.partnerLists = settings.boxContacts = settings.contactSolver = false;
  std::stringstream in(list);
  for (std::string word; std::getline(in, word, ',');) {
    if (word == "lists") settings.partnerLists = true;
    else if (word == "box") settings.boxContacts = true;
    else if (word == "solver") settings.contactSolver = true;
    else if (word != "stock") return false;
  }
  return true;
}

inline std::vector<Configuration>& Configurations() {
  static std::vector<Configuration> configurations;
  return configurations;
}

inline int& Rounds() {
  static int rounds = 3;
  return rounds;
}

// Takes the --parts and --rounds arguments out of argv; without --parts, the engine's world alone.
inline bool TakePartsArguments(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--rounds=", 0) == 0) {
      Rounds() = std::max(1, std::atoi(arg.c_str() + 9));
      continue;
    }
    if (arg.rfind("--parts=", 0) != 0) {
      argv[kept++] = argv[i];
      continue;
    }
    Configuration c;
    c.name = arg.substr(8);
    if (!ParseParts(c.name, c.settings)) {
      std::fprintf(stderr, "unknown parts in %s\n", arg.c_str());
      return false;
    }
    Configurations().push_back(c);
  }
  argc = kept;
  if (Configurations().empty()) Configurations().push_back({"engine", {}});
  return true;
}

// What a configuration's counters are named with: nothing when it plays alone.
inline std::string Suffix(std::size_t configuration) {
  return Configurations().size() > 1 ? ":" + Configurations()[configuration].name : std::string();
}

// The configurations' order in a round.
inline std::vector<std::size_t> RoundOrder(int round) {
  std::vector<std::size_t> order(Configurations().size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (round % 2 == 1) std::reverse(order.begin(), order.end());
  return order;
}

inline double Quantile(std::vector<double> samples, double q) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  return samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))];
}

// One figure's samples, by configuration and round.
class Figure {
 public:
  explicit Figure(std::string name) : m_name(std::move(name)), m_rounds(Configurations().size()) {}

  void Add(std::size_t configuration, int round, double sample) {
    auto& rounds = m_rounds[configuration];
    if (rounds.size() <= static_cast<std::size_t>(round)) rounds.resize(static_cast<std::size_t>(round) + 1);
    rounds[static_cast<std::size_t>(round)].push_back(sample);
  }

  // <figure>_median_ms and <figure>_p95_ms (or only the median) per configuration, its name after a
  // colon when there are several, and their ratio to the first.
  void Report(benchmark::State& state, bool p95 = true) const {
    for (std::size_t c = 0; c < m_rounds.size(); ++c) {
      const std::string suffix = Suffix(c);
      std::vector<double> all;
      for (const auto& round : m_rounds[c]) all.insert(all.end(), round.begin(), round.end());
      state.counters[m_name + "_median_ms" + suffix] = Quantile(all, 0.5);
      if (p95) state.counters[m_name + "_p95_ms" + suffix] = Quantile(all, 0.95);
      if (c == 0) continue;
      std::vector<double> ratios;
      for (std::size_t r = 0; r < m_rounds[c].size() && r < m_rounds[0].size(); ++r)
        ratios.push_back(Quantile(m_rounds[c][r], 0.5) / Quantile(m_rounds[0][r], 0.5));
      state.counters[m_name + "_ratio" + suffix] = Quantile(ratios, 0.5);
    }
  }

 private:
  std::string m_name;
  std::vector<std::vector<std::vector<double>>> m_rounds;  // [configuration][round] -> samples
};

}  // namespace bench
