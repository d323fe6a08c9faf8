/*
 * Tests the list of sent messages that still await an acknowledgement. An entry holds the time of
 * its last transmission and a count that starts at 1 for the first sending; update() passes each
 * due entry to a callback, stamps it with the new time and drops it after the fourth transmission.
 * acknowledge() only marks an entry, and the next update() removes it. Times are passed in as
 * milliseconds, so no test has to wait.
 */
#include "net/pending_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vx::PendingList;
using vx::TAPLpacket;

// Leaves tries at its initial value, so an entry starts as sent once. The default address is
// 127.0.0.1.
TAPLpacket entry(uint16_t id, uint32_t time, uint32_t address = 0x7F000001u, uint16_t port = 4000) {
    TAPLpacket p;
    p.identifier = id;
    p.time = time;
    p.address = address;
    p.port = port;
    p.data = {2, static_cast<uint8_t>(id), 0};
    return p;
}

std::vector<uint16_t> ids(const PendingList& list) {
    std::vector<uint16_t> out;
    for (const TAPLpacket& p : list.entries()) out.push_back(p.identifier);
    return out;
}

// Updates at each time; returns the identifiers transmitted at each.
std::vector<std::vector<uint16_t>> run(PendingList& list, const std::vector<uint32_t>& times) {
    std::vector<std::vector<uint16_t>> sent;
    for (uint32_t t : times) {
        // Added before the update, so the callback has a list to fill and a time at which nothing
        // is sent still shows as an empty one.
        sent.emplace_back();
        list.update(t, [&](const TAPLpacket& p) { sent.back().push_back(p.identifier); });
    }
    return sent;
}

TEST(NetPendingList, ResendsMoreThanThreeSecondsApartAndDropsAfterFourthTransmission) {
    PendingList list;
    list.add(entry(5, 1000));
    // Exactly 3000 ms is not enough: the entry of 1000 stays quiet at 4000 and goes out at 4001.
    // Each resend restarts the wait, hence 7002 and 10003, and the one at 10003 is the fourth
    // counting the original.
    const auto sent = run(list, {4000, 4001, 7001, 7002, 10002, 10003});
    const std::vector<std::vector<uint16_t>> expected = {{}, {5}, {}, {5}, {}, {5}};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(list.size(), 0u);
}

TEST(NetPendingList, ResendIntervalHoldsAcrossTickCountWrap) {
    PendingList list;
    // The age must come from unsigned subtraction: 0 - 0xFFFFF000 is 4096. Comparing the time with
    // 0xFFFFF000 + 3000 would find nothing due after the wrap.
    list.add(entry(5, 0xFFFFF000u));
    const auto sent = run(list, {0x00000000u, 0x00000BB8u});  // 4096 ms later, then exactly 3000 more
    EXPECT_EQ(sent[0], std::vector<uint16_t>{5});
    EXPECT_EQ(list.entries()[0].tries, 2);
    EXPECT_EQ(list.entries()[0].time, 0u);
    EXPECT_TRUE(sent[1].empty());
}

TEST(NetPendingList, AcknowledgementMatchesIdentifierAddressAndPortAndRemovesWithoutSending) {
    PendingList list;
    list.add(entry(5, 0));
    list.add(entry(6, 0));
    list.add(entry(6, 0, 0x7F000001u, 4001));
    list.add(entry(7, 0));
    EXPECT_FALSE(list.acknowledge(6, 0x7F000002u, 4000));  // another host
    EXPECT_FALSE(list.acknowledge(8, 0x7F000001u, 4000));  // never sent
    EXPECT_TRUE(list.acknowledge(6, 0x7F000001u, 4001));
    EXPECT_EQ(list.entries()[1].tries, 1);
    // 255 marks an acknowledged entry, which stays in the list until the next update. The entry
    // with the same identifier but port 4000 is not touched.
    EXPECT_EQ(list.entries()[2].tries, 255);
    // At 100 nothing is due, so this update does nothing but remove the marked entry.
    const auto sent = run(list, {100});
    EXPECT_TRUE(sent[0].empty());
    EXPECT_EQ(ids(list), (std::vector<uint16_t>{5, 6, 7}));
    EXPECT_EQ(list.entries()[1].port, 4000);
}

TEST(NetPendingList, DroppingEntriesKeepsTheOrderOfTheRest) {
    PendingList list;
    // Identifiers 5 to 8 were sent at 5000 to 8000, one second apart.
    for (uint16_t id = 5; id < 9; ++id) list.add(entry(id, id * 1000u));
    TAPLpacket third = entry(9, 5500);
    third.tries = 3;
    list.add(third);
    list.acknowledge(7, 0x7F000001u, 4000);
    // At 9001 the entries sent at 5000, 5500 and 6000 are due; the one with
    // three transmissions behind it goes out a fourth time and leaves.
    const auto sent = run(list, {9001});
    EXPECT_EQ(sent[0], (std::vector<uint16_t>{5, 6, 9}));
    EXPECT_EQ(ids(list), (std::vector<uint16_t>{5, 6, 8}));
    EXPECT_EQ(list.entries()[0].tries, 2);
    // This is identifier 8, only 1001 ms old at 9001, so it was not sent again.
    EXPECT_EQ(list.entries()[2].tries, 1);
}

}  // namespace
