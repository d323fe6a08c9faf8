#include "net/receive_memory.h"

#include <gtest/gtest.h>

namespace {

using vx::ReceiveMemory;
using Verdict = ReceiveMemory::Verdict;

constexpr uint32_t kHost = 0x7F000001u;

TEST(NetReceiveMemory, RepeatIsPerSenderAddressPortAndIdentifier) {
    ReceiveMemory memory;
    EXPECT_EQ(memory.remember(kHost, 4000, 5, 0), Verdict::New);
    EXPECT_EQ(memory.remember(kHost, 4000, 5, 10), Verdict::Repeat);
    EXPECT_EQ(memory.remember(kHost, 4001, 5, 20), Verdict::New);
    EXPECT_EQ(memory.remember(kHost + 1, 4000, 5, 30), Verdict::New);
    EXPECT_EQ(memory.remember(kHost, 4000, 6, 40), Verdict::New);
    EXPECT_EQ(memory.size(), 4u);
}

TEST(NetReceiveMemory, RemembersBeyondManyNewerMessagesForTheWholeHorizon) {
    // A ring of the last 128 would have forgotten the first message long ago.
    ReceiveMemory memory;
    ASSERT_EQ(memory.remember(kHost, 4000, 5, 0), Verdict::New);
    for (uint16_t id = 6; id < 6 + 5000; ++id) ASSERT_EQ(memory.remember(kHost, 4000, id, id), Verdict::New);
    EXPECT_EQ(memory.remember(kHost, 4000, 5, 9000), Verdict::Repeat);
}

TEST(NetReceiveMemory, IdentifierBackAfterWrappingIsNewOnceHorizonPassed) {
    ReceiveMemory memory(12000);
    EXPECT_EQ(memory.remember(kHost, 4000, 65535, 0), Verdict::New);
    EXPECT_EQ(memory.remember(kHost, 4000, 5, 1000), Verdict::New);
    // Each copy restarts the horizon: a late fourth transmission is still a repeat.
    EXPECT_EQ(memory.remember(kHost, 4000, 65535, 12000), Verdict::Repeat);
    EXPECT_EQ(memory.remember(kHost, 4000, 5, 13001), Verdict::New);
    EXPECT_EQ(memory.remember(kHost, 4000, 65535, 24001), Verdict::New);
    EXPECT_EQ(memory.size(), 2u);
}

TEST(NetReceiveMemory, HorizonHoldsAcrossTickCountWrap) {
    ReceiveMemory memory(12000);
    EXPECT_EQ(memory.remember(kHost, 4000, 5, 0xFFFFF000u), Verdict::New);
    EXPECT_EQ(memory.remember(kHost, 4000, 5, 0x00001000u), Verdict::Repeat);  // 8 s later
}

TEST(NetReceiveMemory, FullMemoryRefusesNewMessagesUntilOldOnesExpire) {
    ReceiveMemory memory(12000, 3);
    for (uint16_t id = 5; id < 8; ++id) EXPECT_EQ(memory.remember(kHost, 4000, id, 0), Verdict::New);
    EXPECT_EQ(memory.remember(kHost, 4000, 8, 100), Verdict::Full);
    EXPECT_EQ(memory.remember(kHost, 4000, 6, 100), Verdict::Repeat);
    EXPECT_EQ(memory.size(), 3u);
    // 5 and 7 expire; 6 was seen again at 100 and stays.
    EXPECT_EQ(memory.remember(kHost, 4000, 8, 12050), Verdict::New);
    EXPECT_EQ(memory.remember(kHost, 4000, 6, 12050), Verdict::Repeat);
    EXPECT_EQ(memory.size(), 2u);
}

TEST(NetReceiveMemory, SenderPastItsCapIsRefusedWhileOtherSendersAreStillRemembered) {
    ReceiveMemory memory(12000, 3);  // three messages of each sender
    for (uint16_t id = 5; id < 105; ++id)
        EXPECT_EQ(memory.remember(kHost, 4000, id, 0), id < 8 ? Verdict::New : Verdict::Full) << id;
    // Another address, and another port of the same address, are other senders.
    EXPECT_EQ(memory.remember(kHost + 1, 4000, 5, 10), Verdict::New);
    EXPECT_EQ(memory.remember(kHost + 1, 4000, 5, 20), Verdict::Repeat);
    EXPECT_EQ(memory.remember(kHost, 4001, 5, 20), Verdict::New);
    EXPECT_EQ(memory.remember(kHost, 4000, 6, 30), Verdict::Repeat);  // the flooder's own repeats still count
    EXPECT_EQ(memory.size(), 5u);
    // Once its messages have expired the flooder has room again.
    EXPECT_EQ(memory.remember(kHost, 4000, 200, 12031), Verdict::New);
}

TEST(NetReceiveMemory, AllSendersTogetherStayWithinTheOverallBound) {
    ReceiveMemory memory(12000, 3, 5);
    struct Case {
        uint32_t address;
        uint16_t identifier;
        uint32_t now;
        Verdict verdict;
    };
    const Case cases[] = {
        {kHost, 5, 0, Verdict::New},        {kHost, 6, 0, Verdict::New},
        {kHost + 1, 5, 0, Verdict::New},    {kHost + 1, 6, 0, Verdict::New},
        {kHost + 2, 5, 5000, Verdict::New},  // the fifth entry
        {kHost + 2, 6, 5000, Verdict::Full},  // within its own cap, but over the bound
        {kHost + 3, 5, 5000, Verdict::Full},
        {kHost + 1, 6, 5000, Verdict::Repeat},  // kept until 17000
        // At 12001 the entries of 0 expire, except the one seen again at 5000.
        {kHost + 3, 5, 12001, Verdict::New},  {kHost + 3, 6, 12001, Verdict::New},
        {kHost + 3, 7, 12001, Verdict::New},  {kHost + 3, 8, 12001, Verdict::Full},
        {kHost, 7, 12001, Verdict::Full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.address - kHost << "/" << c.identifier << " at " << c.now);
        EXPECT_EQ(memory.remember(c.address, 4000, c.identifier, c.now), c.verdict);
        EXPECT_LE(memory.size(), 5u);
    }
}

}  // namespace
