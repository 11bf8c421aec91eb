// What the armature data forms share: plain decimals read bit for bit as the C library reads
// them, whether the short path or the library answers.
#include <bit>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "studio/ArmatureDataReading.h"

namespace studiotest_data_reader_helper {

using studio::armature_reading::plainDecimal;

TEST(DataReaderHelperTest, PlainDecimalsReadAsTheCLibraryReadsThem) {
    // Around the short path's edges: 15 and 16 significant digits, leading and trailing zeros,
    // 22 and 23 places after the point, exponents, and halves that round to even.
    for (const char* text :
         {"0", "-0", "7", "0.1", "0.3", "-2.5", "1.25", "3.14159", "123456789012345", "1234567890123456",
          "12345678901234567890", "0.000123456789012345", "0.0001234567890123456", "100000000000000000000",
          "9007199254740993", "0.0000000000000000000001", "0.00000000000000000000001", "1e5", "2.5E-3", "1.5e",
          "00012.5000", "000000000000000000001.5", "1.", ".5", "-.5", "7abc", "1.2.3", "4.35", "0.045",
          "2.675", "1.0000000000000002", "999999999999999.9"}) {
        SCOPED_TRACE(text);
        double read = -1;
        ASSERT_TRUE(plainDecimal(text, read));
        EXPECT_EQ(std::bit_cast<uint64_t>(read), std::bit_cast<uint64_t>(std::strtod(text, nullptr)));
    }
}

TEST(DataReaderHelperTest, TextsThatAreNoPlainDecimalAreLeftToTheLibrary) {
    for (const char* text : {"", "-", ".", "-.", "e5", "+3", " 2", "0x10", "-0X1p3", "inf", "-nan", "abc"}) {
        SCOPED_TRACE(text);
        double read = 42;
        EXPECT_FALSE(plainDecimal(text, read));
        EXPECT_EQ(read, 42);
    }
}

}  // namespace studiotest_data_reader_helper
