#include "convert/reply_chains.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace plimber {
namespace {

// Each ancestor as its number, its suffix when the log gave it, and "?"
// after the number when it did not.
std::vector<std::string> ChainOf(ReplyChains& chains, std::string_view reply) {
  std::vector<Ancestor> chain;
  chains.Chain(reply, &chain);
  std::vector<std::string> out;
  for (const Ancestor& a : chain) {
    EXPECT_TRUE(a.InLog || a.Suffix.empty());
    out.push_back(std::string(a.Number) +
                  (a.InLog ? std::string(a.Suffix) : "?"));
  }
  return out;
}

TEST(ReplyChainsTest, AncestorsOldestFirstByTheNamesTheyGot) {
  ReplyChains chains;
  // number, the suffix its message got, the number it answers; in log
  // order.
  const std::tuple<const char*, const char*, const char*> log[] = {
      {"00201", "", ""},        {"00202", "-2", "00201"},
      {"00203", "", "00202"},   {"00206", "", "00999"},
      {"00207", "-3", "00206"}, {"00201", "-2", "00203"},
      {"00301", "", "00302"},   {"00302", "", "00301"},
  };
  for (const auto& [number, suffix, reply] : log)
    chains.Add(number, suffix, reply);
  const struct {
    const char* reply;
    std::vector<std::string> chain;
  } cases[] = {
      {"", {}},
      {"00201", {"00201"}},
      // The first message of a number is the one its replies answer, under
      // the name it got.
      {"00203", {"00201", "00202-2", "00203"}},
      // A thread whose start is not in the log starts at the number given.
      {"00207", {"00999?", "00206", "00207-3"}},
      {"00555", {"00555?"}},
      // Answers that go round: each number once.
      {"00302", {"00301", "00302"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChainOf(chains, c.reply), c.chain) << c.reply;
  chains.Clear();
  EXPECT_EQ(ChainOf(chains, "00203"), std::vector<std::string>{"00203?"});
}

TEST(ReplyChainsTest, AVeryDeepThreadKeepsItsStartAndTheNearest) {
  ReplyChains chains;
  const int depth = 250;
  chains.Add("0", "", "");
  for (int n = 1; n < depth; ++n)
    chains.Add(std::to_string(n), "", std::to_string(n - 1));
  const std::vector<std::string> chain =
      ChainOf(chains, std::to_string(depth - 1));
  ASSERT_EQ(chain.size(), ReplyChains::kMaxChain);
  EXPECT_EQ(chain.front(), "0");
  EXPECT_EQ(chain[1], std::to_string(depth - ReplyChains::kMaxChain + 1));
  EXPECT_EQ(chain.back(), std::to_string(depth - 1));
}

}  // namespace
}  // namespace plimber
