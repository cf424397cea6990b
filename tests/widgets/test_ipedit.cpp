#include "widgets/ipedit.h"

#include "qt_test.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(IpAddressEdit, ShowsAddressesWithoutLeadingZeros) {
    widgets::IpAddressEdit edit;
    edit.setAddress(QStringLiteral("001.002.030.255"));
    EXPECT_EQ(edit.text(), QStringLiteral("1.2.30.255"));
    edit.setAddress(QStringLiteral("0.0.0.0"));
    EXPECT_EQ(edit.text(), QStringLiteral("0.0.0.0"));
    // Not an address: shown as it stands, so that nothing silently changes.
    edit.setAddress(QStringLiteral("1.2.3"));
    EXPECT_EQ(edit.text(), QStringLiteral("1.2.3"));
}

TEST(IpAddressEdit, RefusesWhatCannotBecomeAnAddress) {
    widgets::IpAddressEdit edit;
    edit.clear();
    // A letter, a fourth digit, an octet above 255 and a fifth group are refused keystroke by keystroke.
    QTest::keyClicks(&edit, QStringLiteral("19a2.1688.2569.1.7"));
    EXPECT_EQ(edit.text(), QStringLiteral("192.168.25.17"));
}

TEST(IpAddressEdit, NormalisedAddress) {
    EXPECT_EQ(widgets::normalisedAddress(QStringLiteral("10.0.0.1")), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(widgets::normalisedAddress(QStringLiteral("256.0.0.1")), std::nullopt);
    EXPECT_EQ(widgets::normalisedAddress(QStringLiteral("1..2.3")), std::nullopt);
    EXPECT_EQ(widgets::normalisedAddress(QStringLiteral("+1.2.3.4")), std::nullopt);
    EXPECT_EQ(widgets::normalisedAddress(QStringLiteral("1.2.3.4.5")), std::nullopt);
}

} // namespace
