#include "commands/logging.h"
#include "commands/marks.h"
#include "commands_fixture.h"

namespace kav {
namespace {

class PlaceTest : public CommandsTest {};

TEST_F(PlaceTest, EmptyLogGetsRecordOneAtPositionOne) {
    OpenLog({});
    EXPECT_EQ(PlaceNewRecord(*k, 0).record, 1);
    EXPECT_EQ(Order(), (std::vector<int>{1}));
    EXPECT_FALSE(IsDeleted(*k, 1));
    EXPECT_EQ(k->db.cat.logs[0].count, 1);
    // The catalogue went to disk with the new count.
    Catalogue c = CatalogueFromBytes(reinterpret_cast<const uint8_t*>(Bytes("LOGLIST.DAT").data()));
    EXPECT_EQ(c.logs[0].count, 1);
}

TEST_F(PlaceTest, AppendedRecordTakesTheCursorLine) {
    OpenLog(Numbered(4));
    EXPECT_EQ(PlaceNewRecord(*k, 3).record, 5);
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 5, 3, 4}));
}

TEST_F(PlaceTest, FirstDeletedRecordIsReusedAndLosesItsMark) {
    OpenLog(Numbered(5));
    SetMarked(*k, 2, true);
    DeleteAtPosition(*k, 2);
    DeleteAtPosition(*k, 1);
    ASSERT_EQ(Order(), (std::vector<int>{3, 4, 5, 2, 1}));
    EXPECT_EQ(PlaceNewRecord(*k, 1).record, 2);   // the deleted record nearest to position 1
    EXPECT_EQ(Order(), (std::vector<int>{2, 3, 4, 5, 1}));
    EXPECT_EQ(k->db.activeCount, 5);
    EXPECT_FALSE(IsDeleted(*k, 2));
    EXPECT_FALSE(IsMarked(*k, 2));
    // The undelete tail lost that record.
    EXPECT_TRUE(UndeleteAt(*k, 1));
    EXPECT_EQ(RecordAt(*k, 1), 1);
}

TEST_F(PlaceTest, FullLogRefusesAndChangesNothing) {
    OpenLog({});
    // 7000 live records, without writing 7000 entries.
    for (int r = 1; r <= kMaxRecords; ++r) k->db.index.slots[r] = {static_cast<int16_t>(r), 0};
    k->db.activeCount = kMaxRecords;
    k->db.cat.logs[0].count = kMaxRecords;
    SetLiveCount(*k, 1, kMaxRecords);
    std::vector<int> before = Order();
    EXPECT_EQ(PlaceNewRecord(*k, 1).record, 0);
    EXPECT_EQ(Order(), before);
    EXPECT_EQ(k->db.activeCount, kMaxRecords);
    // With one record deleted there is room again.
    DeleteAtPosition(*k, 10);
    EXPECT_EQ(PlaceNewRecord(*k, 1).record, 10);
}

}  // namespace
}  // namespace kav
