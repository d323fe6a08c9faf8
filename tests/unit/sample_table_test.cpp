/*
 * Checks how the sample table hands out, empties and reuses its slots. A load takes the smallest
 * free slot or, when none is free, a new one at the end, and freeing shortens the table only when
 * it hits the last slot. An index can therefore be in range yet hold nothing: slot() still answers
 * while sample() gives null. Tests that need a table build their own, so indexes start at 0 and
 * nothing carries over.
 */
#include "sound/sample_table.h"

#include <gtest/gtest.h>

namespace {

using vx::SampleTable;

// The format fields are fixed and do not follow from bytes, so tests may vary the length alone:
// sound(6) still claims one second, and its record reports size 6.
vx::WavSound sound(size_t bytes = 8) {
    vx::WavSound s;
    s.channels = 1;
    s.rate = 22050;
    s.bits = 16;
    s.seconds = 1;
    s.pcm.assign(bytes, 0);
    return s;
}

// A stand-in for a buffer: the table only hands it back.
vx::platform::AudioBuffer* fakeBuffer(uintptr_t n) { return reinterpret_cast<vx::platform::AudioBuffer*>(n); }

TEST(SampleTable, ReusesTheFirstFreeSlotWithFreshSettings) {
    SampleTable t;
    ASSERT_EQ(t.add(sound()), 0);
    ASSERT_EQ(t.add(sound()), 1);
    ASSERT_EQ(t.add(sound()), 2);
    // Both settings are moved off their defaults so that a reused slot which kept them would show
    // up below.
    t.slot(1)->volume = -5000;
    t.slot(1)->x = 3;
    t.free(1);
    EXPECT_EQ(t.sample(1), nullptr);
    EXPECT_NE(t.slot(1), nullptr);  // the slot stays: it is not the last one
    EXPECT_EQ(t.size(), 3u);

    EXPECT_EQ(t.add(sound(6)), 1);
    EXPECT_EQ(t.slot(1)->volume, 0);
    EXPECT_EQ(t.slot(1)->x, 0.0);
    EXPECT_EQ(t.slot(1)->size, 6);
    EXPECT_EQ(t.add(sound()), 3);
}

TEST(SampleTable, FreeSlotsAreTakenSmallestFirstWhateverTheOrderTheyWereFreedIn) {
    SampleTable t;
    for (int i = 0; i < 8; ++i) t.add(sound());
    for (int32_t index : {5, 1, 6, 3}) t.free(index);
    t.free(7);  // the last: the table shrinks, 6 stays a free slot
    EXPECT_EQ(t.size(), 7u);
    // 1, 3, 5 and 6 fill the gaps; 7 and 8 are appended, which leaves nine slots with none free.
    for (int32_t expected : {1, 3, 5, 6, 7, 8}) EXPECT_EQ(t.add(sound()), expected);
    // Cleared with free slots left: none of them is handed out again.
    t.free(2);
    t.free(4);
    t.clear();
    EXPECT_EQ(t.size(), 0u);
    for (int32_t expected : {0, 1, 2, 3}) EXPECT_EQ(t.add(sound()), expected);
    EXPECT_EQ(t.size(), 4u);
}

// What a load keeps of its sound: the PlaySample and GetSample exports read it.
TEST(SampleTable, ARecordKeepsTheSoundsFormatAndLength) {
    SampleTable t;
    vx::WavSound stereo;
    stereo.channels = 2;
    stereo.rate = 44100;
    stereo.bits = 8;
    stereo.seconds = 3;
    stereo.pcm.assign(12, 7);
    ASSERT_EQ(t.add(sound()), 0);
    ASSERT_EQ(t.add(std::move(stereo)), 1);
    const vx::SampleRecord* mono = t.sample(0);
    const vx::SampleRecord* two = t.sample(1);
    ASSERT_TRUE(mono && two);
    EXPECT_FALSE(mono->stereo);
    EXPECT_EQ(mono->rate, 22050u);
    EXPECT_EQ(mono->bits, 16);
    EXPECT_EQ(mono->seconds, 1);
    EXPECT_TRUE(two->stereo);
    EXPECT_EQ(two->rate, 44100u);
    EXPECT_EQ(two->bits, 8);
    EXPECT_EQ(two->seconds, 3);
    EXPECT_EQ(two->size, 12);
    EXPECT_EQ(two->data, std::vector<uint8_t>(12, 7));
}

TEST(SampleTable, ShrinksByOneOnlyWhenTheLastSlotIsFreed) {
    SampleTable t;
    for (int i = 0; i < 4; ++i) t.add(sound());
    t.free(1);
    EXPECT_EQ(t.size(), 4u);
    t.free(3);
    EXPECT_EQ(t.size(), 3u);
    t.free(2);
    EXPECT_EQ(t.size(), 2u);  // slot 1 is free but stays
    EXPECT_EQ(t.add(sound()), 1);
}

TEST(SampleTable, FreeHandsBackTheBufferAndIgnoresOtherIndexes) {
    SampleTable t;
    t.add(sound());
    t.add(sound());
    t.slot(0)->buffer = fakeBuffer(0x10);
    // With two slots in use, 2 is the first index past the end.
    for (int32_t index : {-1, 2, 1000, INT32_MIN}) {
        EXPECT_EQ(t.free(index), nullptr);
        EXPECT_EQ(t.slot(index), nullptr);
    }
    EXPECT_EQ(t.size(), 2u);
    // The caller gets the buffer and the slot forgets it, so a second free cannot hand out the
    // same pointer twice. Slot 0 is not the last, so it can still be read afterwards.
    EXPECT_EQ(t.free(0), fakeBuffer(0x10));
    EXPECT_EQ(t.slot(0)->buffer, nullptr);
    EXPECT_EQ(t.free(0), nullptr);  // already free
}

TEST(SampleTable, VolumeIsHundredthsOfADecibelBelowFull) {
    // The level is (percent - 100) * 100, so 50 gives -5000, and anything above 100 is held at 0.
    // The percent is an int here because a uint8_t would be traced as a character.
    const std::pair<int, int32_t> cases[] = {{100, 0}, {50, -5000}, {1, -9900}, {0, -10000}, {101, 0}, {255, 0}};
    for (auto [percent, level] : cases) {
        SCOPED_TRACE(percent);
        EXPECT_EQ(SampleTable::volumeFromPercent(static_cast<uint8_t>(percent)), level);
    }
}

}  // namespace
