// The catalogue of the link's operations against what the operations do: a name that a read and a
// programming run share means the same bytes, so what programming would write is exactly what the
// read of that name took, and a file read with a name verifies with it.
#include "link/link_operations.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "tests/link/programming_fixture.h"

namespace progtest {
namespace {

TEST(LinkOperations, EveryNameIsOnceInItsMenuAndEveryMenuTextOnce) {
  std::set<std::string> texts;
  std::set<std::string> readNames, progNames;
  for (const zlink::LinkOperation* op : zlink::kReadOperations) {
    EXPECT_TRUE(readNames.insert(op->name).second) << op->name;
    EXPECT_TRUE(texts.insert(op->menuText).second) << op->menuText;
    EXPECT_EQ(zlink::FindOperation(zlink::kReadOperations, op->name), op);
  }
  for (const zlink::LinkOperation* op : zlink::kProgOperations) {
    EXPECT_TRUE(progNames.insert(op->name).second) << op->name;
    EXPECT_TRUE(texts.insert(op->menuText).second) << op->menuText;
    EXPECT_EQ(zlink::FindOperation(zlink::kProgOperations, op->name), op);
  }
  EXPECT_EQ(zlink::FindOperation(zlink::kProgOperations, "options"), nullptr)
      << "\"options\" is read Options' name; no programming run writes only those bytes";
}

// The blocks each run reads from the pager: a read's, and a programming run's pre-read (the image
// equal to the pager, so nothing is written and nothing read back).
std::set<std::pair<int, int>> Reads(const std::vector<linktest::ReadRequest>& requests) {
  std::set<std::pair<int, int>> out;
  for (const linktest::ReadRequest& r : requests) out.insert({r.offset, r.count});
  return out;
}

TEST_F(ProgramTest, ANameAReadAndAProgrammingRunShareMeansTheSameBytes) {
  int shared = 0;
  for (const zlink::LinkOperation* read : zlink::kReadOperations) {
    const zlink::LinkOperation* program = zlink::FindOperation(zlink::kProgOperations, read->name);
    if (program == nullptr) continue;
    SCOPED_TRACE(read->name);
    ++shared;
    Fresh();
    PlugPager();
    read->run(s, 0);
    const std::set<std::pair<int, int>> taken = Reads(ReadRequests());
    ASSERT_FALSE(taken.empty());
    PlugPager();
    program->run(s, 0);
    EXPECT_EQ(Writes(), 0);
    EXPECT_EQ(Reads(ReadRequests()), taken) << program->menuText;
  }
  EXPECT_EQ(shared, 2);  // all-but-messages and full
}

}  // namespace
}  // namespace progtest
