// Messages announced one right after another: each is handled with the storage index it was read
// with, so that deleting it deletes that message and no other.
#include "phone_fixture.h"

namespace {

using testing_support::PhoneLinkTest;
using testing_support::WaitUntil;

TEST_F(PhoneLinkTest, MessagesAnnouncedTogetherKeepTheirOwnIndices) {
    Connect();
    // All three are announced before the link runs again, so their reads are written before the
    // first message arrives.
    const int first = phone->StoreMessage("+48111222333", "pierwsza");
    const int second = phone->StoreMessage("+48111222444", "druga");
    const int third = phone->StoreMessage("+48111222555", "trzecia");
    ASSERT_TRUE(WaitUntil([&] { return view.windows.size() == 3; }));
    EXPECT_EQ(view.windows[0].text, "pierwsza");
    EXPECT_EQ(view.windows[0].index, std::to_string(first));
    EXPECT_EQ(view.windows[1].text, "druga");
    EXPECT_EQ(view.windows[1].index, std::to_string(second));
    EXPECT_EQ(view.windows[2].text, "trzecia");
    EXPECT_EQ(view.windows[2].index, std::to_string(third));

    // Deleting each by its window's index empties the phone.
    for (const auto& w : view.windows)
        Run([&] { link->Kasuj_sms(w.index); });
    EXPECT_TRUE(phone->Stored().empty());
}

} // namespace
