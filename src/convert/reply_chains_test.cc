#include "convert/reply_chains.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace plimber {
namespace {

std::vector<std::string> ChainOf(ReplyChains& chains, std::string_view reply) {
  std::vector<std::string_view> chain;
  chains.Chain(reply, &chain);
  return {chain.begin(), chain.end()};
}

TEST(ReplyChainsTest, AncestorsOldestFirst) {
  ReplyChains chains;
  // number -> the number it answers, in log order.
  const std::pair<const char*, const char*> log[] = {
      {"00201", ""},      {"00202", "00201"}, {"00203", "00202"},
      {"00206", "00999"}, {"00207", "00206"}, {"00201", "00203"},
      {"00301", "00302"}, {"00302", "00301"},
  };
  for (const auto& [number, reply] : log) chains.Add(number, reply);
  const struct {
    const char* reply;
    std::vector<std::string> chain;
  } cases[] = {
      {"", {}},
      {"00201", {"00201"}},
      {"00203", {"00201", "00202", "00203"}},
      // A thread whose start is not in the log starts at the number given.
      {"00207", {"00999", "00206", "00207"}},
      {"00555", {"00555"}},
      // Answers that go round: each number once.
      {"00302", {"00301", "00302"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChainOf(chains, c.reply), c.chain) << c.reply;
  chains.Clear();
  EXPECT_EQ(ChainOf(chains, "00203"), std::vector<std::string>{"00203"});
}

TEST(ReplyChainsTest, AVeryDeepThreadKeepsItsStartAndTheNearest) {
  ReplyChains chains;
  const int depth = 250;
  chains.Add("0", "");
  for (int n = 1; n < depth; ++n)
    chains.Add(std::to_string(n), std::to_string(n - 1));
  const std::vector<std::string> chain =
      ChainOf(chains, std::to_string(depth - 1));
  ASSERT_EQ(chain.size(), ReplyChains::kMaxChain);
  EXPECT_EQ(chain.front(), "0");
  EXPECT_EQ(chain[1], std::to_string(depth - ReplyChains::kMaxChain + 1));
  EXPECT_EQ(chain.back(), std::to_string(depth - 1));
}

}  // namespace
}  // namespace plimber
