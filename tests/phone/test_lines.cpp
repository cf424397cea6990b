// The fields of the phone's information lines, as real phones and modems spell them.
#include "phone/lines.h"

#include <gtest/gtest.h>

namespace {

struct IndexCase {
    const char* line;
    const char* token;
    const char* index;
};

const IndexCase kIndications[] = {
    // line                           token      index
    {"+CMTI: \"SM\",12", "+CMTI:", "12"},   // 27.005
    {"+CMTI: \"SM\",3", "+CMTI:", "3"},     //
    {"+CMTI: \"ME\",1", "+CMTI:", "1"},     // phone memory
    {"+CMTI: \"MT\",25", "+CMTI:", "25"},   // SIM and phone memory together
    {"+CMTI: \"SM_P\",3", "+CMTI:", "3"},   // a longer storage name
    {"+CMTI:\"ME\",12", "+CMTI:", "12"},    // no space after the colon
    {"+CMTI: \"SM\", 7", "+CMTI:", "7"},    // a space after the comma
    {"+CMTI: SM,4", "+CMTI:", "4"},         // an unquoted storage name
    {"+CMTI: \"SM\",105", "+CMTI:", "105"}, // three digits
    {"+CDSI: \"SR\",5", "+CDSI:", "5"},     // status report storage
    {"+CDSI:\"SR\",17", "+CDSI:", "17"},    //
    {"+CDSI: \"SM\", 2", "+CDSI:", "2"},    //
    {"\r+CMTI: \"SM\",9", "+CMTI:", "9"},   // whatever precedes the token
    {"+CMTI: \"SM\"", "+CMTI:", ""},        // no index at all
    {"+CMTI: \"SM\",", "+CMTI:", ""},       //
    {"+CMTI: \"SM", "+CMTI:", ""},          // a storage name that never ends
    {"+CMTI: \"S,M\",6", "+CMTI:", "6"},    // a comma inside the quotes is part of the name
};

TEST(PhoneLines, IndicationIndexIsTheNumberAfterTheStorageName) {
    for (const IndexCase& c : kIndications)
        EXPECT_EQ(phone::IndicationIndex(c.line, c.token), c.index) << c.line;
}

const struct {
    const char* line;
    const char* index;
} kListings[] = {
    // line                                                                  index
    {"+CMGL: 12,1,,25", "12"},                                                   // PDU mode, 27.005
    {"+CMGL: 3,1,,25", "3"},                                                     //
    {"+CMGL:3,0,,22", "3"},                                                      // no space after the colon
    {"+CMGL:  7,0,,22", "7"},                                                    // two spaces
    {"+CMGL: 1,\"REC UNREAD\",\"+48601602603\",,\"24/03/15,10:15:00+04\"", "1"}, // text mode
    {"+CMGL: ,1,,25", ""},                                                       // no index
};

TEST(PhoneLines, ListingIndexIsTheNumberAfterTheColon) {
    for (const auto& c : kListings)
        EXPECT_EQ(phone::ListingIndex(c.line), c.index) << c.line;
}

TEST(PhoneLines, StorageListIsRecognisedWithOrWithoutTheSpace) {
    const struct {
        const char* line;
        bool list;
    } cases[] = {
        {"+CPMS: (\"SM\",\"ME\"),(\"SM\",\"ME\"),(\"SM\",\"ME\")", true},
        {"+CPMS:(\"ME\",\"SM\",\"MT\"),(\"ME\",\"SM\"),(\"SM\")", true},
        {"+CPMS:  (\"SM\")", true},
        {"+CPMS: \"SM\",3,30,\"SM\",3,30,\"SM\",3,30", false}, // the answer to a selection
        {"+CPMS: 3,30,3,30,3,30", false},
        {"+CPMS:", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(phone::IsStorageList(c.line), c.list) << c.line;
}

} // namespace
