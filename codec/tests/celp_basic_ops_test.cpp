// The saturating operators at and around their limits, with results worked
// out from the operators' definitions.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "celp/basic_ops.h"

namespace {

using namespace qwfc::celp;

// A case holds a label, the call to make and the result it must give. The result is an int64_t so
// that 16-bit and 32-bit results, including INT32_MIN and 0x7fffffff, compare exactly without
// narrowing. The call is wrapped in a std::function so it runs inside the test body rather than
// when the case list is built.
struct OpCase {
    const char* what;
    std::function<int64_t()> op;
    int64_t expected;
};

// Lets GoogleTest print a failing parameter by its label alone, since the std::function inside it
// has nothing readable to show.
void PrintTo(const OpCase& c, std::ostream* os) { *os << c.what; }

class BasicOps : public ::testing::TestWithParam<OpCase> {};

TEST_P(BasicOps, GiveTheDefinedResult) { EXPECT_EQ(GetParam().op(), GetParam().expected) << GetParam().what; }

// Cases are named by index because the labels contain spaces. Some results traced from the
// definitions: mult(-32768, -32768) is 2^30 >> 15 = 32768, one past the 16-bit range, so it
// saturates to 32767. extract_l keeps 0x8765 = 34661, which reads as signed -30875. i_mult(300,
// 300) = 90000 wraps modulo 65536 to 24464. shr_r(3, 1) rounds (3 + 1) >> 1 = 2.
INSTANTIATE_TEST_SUITE_P(
    Limits, BasicOps,
    ::testing::Values(OpCase{"add saturates up", [] { return add(32767, 1); }, 32767},
                      OpCase{"add saturates down", [] { return add(-32768, -1); }, -32768},
                      OpCase{"sub saturates", [] { return sub(-32768, 1); }, -32768},
                      OpCase{"abs_s of the minimum", [] { return abs_s(-32768); }, 32767},
                      OpCase{"negate of the minimum", [] { return negate(-32768); }, 32767},
                      OpCase{"shl saturates", [] { return shl(1, 15); }, 32767},
                      OpCase{"shl keeps a fitting negative", [] { return shl(-1, 15); }, -32768},
                      OpCase{"shl of a large count", [] { return shl(-3, 40); }, -32768},
                      OpCase{"shl of zero", [] { return shl(0, 40); }, 0},
                      OpCase{"shl by a negative count shifts right", [] { return shl(-7, -1); }, -4},
                      OpCase{"shr sign-fills", [] { return shr(-1, 20); }, -1},
                      OpCase{"shr by the most negative count", [] { return shr(1, -32768); }, 32767},
                      OpCase{"L_shr by the most negative count", [] { return L_shr(-1, -32768); }, INT32_MIN},
                      OpCase{"shr by a negative count saturates left", [] { return shr(0x4000, -2); }, 32767},
                      OpCase{"shr_r rounds", [] { return shr_r(3, 1); }, 2},
                      OpCase{"shr_r of a large count", [] { return shr_r(-5, 16); }, 0},
                      OpCase{"mult of the minimum squared", [] { return mult(-32768, -32768); }, 32767},
                      OpCase{"mult truncates toward minus", [] { return mult(-1, 1); }, -1},
                      OpCase{"mult_r rounds", [] { return mult_r(-1, 16384); }, 0},
                      OpCase{"L_mult of the minimum squared", [] { return L_mult(-32768, -32768); }, 0x7fffffff},
                      OpCase{"L_mult doubles", [] { return L_mult(-3, 5); }, -30},
                      OpCase{"L_add saturates", [] { return L_add(0x7fffffff, 1); }, 0x7fffffff},
                      OpCase{"L_sub saturates", [] { return L_sub(INT32_MIN, 1); }, INT32_MIN},
                      OpCase{"L_mac saturates", [] { return L_mac(0x7fff0000, 32767, 32767); }, 0x7fffffff},
                      OpCase{"L_msu saturates", [] { return L_msu(INT32_MIN, 1, 1); }, INT32_MIN},
                      OpCase{"L_abs of the minimum", [] { return L_abs(INT32_MIN); }, 0x7fffffff},
                      OpCase{"L_negate of the minimum", [] { return L_negate(INT32_MIN); }, 0x7fffffff},
                      OpCase{"L_shl saturates up", [] { return L_shl(0x40000000, 1); }, 0x7fffffff},
                      OpCase{"L_shl saturates down", [] { return L_shl(-0x40000001, 1); }, INT32_MIN},
                      OpCase{"L_shl reaches the minimum exactly", [] { return L_shl(-1, 31); }, INT32_MIN},
                      OpCase{"L_shl of a large count", [] { return L_shl(1, 40); }, 0x7fffffff},
                      OpCase{"L_shl by a negative count shifts right", [] { return L_shl(-9, -2); }, -3},
                      OpCase{"L_shr sign-fills", [] { return L_shr(INT32_MIN, 40); }, -1},
                      OpCase{"L_shr_r rounds", [] { return L_shr_r(0x18000, 16); }, 2},
                      OpCase{"round_w saturates", [] { return round_w(0x7fff8000); }, 32767},
                      OpCase{"round_w rounds half up", [] { return round_w(-0x8000); }, 0},
                      OpCase{"mac_r", [] { return mac_r(0x10000, 1, 0x4000); }, 2},
                      OpCase{"msu_r", [] { return msu_r(0, 1, 0x4000); }, 0},
                      OpCase{"extract_h", [] { return extract_h(INT32_MIN); }, -32768},
                      OpCase{"extract_l", [] { return extract_l(0x12348765); }, -30875},
                      OpCase{"L_deposit_h", [] { return L_deposit_h(-2); }, -0x20000},
                      OpCase{"norm_s of zero", [] { return norm_s(0); }, 0},
                      OpCase{"norm_s of one", [] { return norm_s(1); }, 14},
                      OpCase{"norm_s of minus one", [] { return norm_s(-1); }, 15},
                      OpCase{"norm_s of the minimum", [] { return norm_s(-32768); }, 0},
                      OpCase{"norm_s of minus 0x4001", [] { return norm_s(-0x4001); }, 0},
                      OpCase{"norm_l of one", [] { return norm_l(1); }, 30},
                      OpCase{"norm_l of minus one", [] { return norm_l(-1); }, 31},
                      OpCase{"norm_l of the minimum", [] { return norm_l(INT32_MIN); }, 0},
                      OpCase{"div_s of a half", [] { return div_s(1, 2); }, 16384},
                      OpCase{"div_s of equal values", [] { return div_s(5, 5); }, 32767},
                      OpCase{"div_s truncates", [] { return div_s(1, 3); }, 10922},
                      OpCase{"div_l of a quarter", [] { return div_l(0x10000, 4); }, 8192},
                      OpCase{"div_l saturates", [] { return div_l(0x30000, 3); }, 32767},
                      OpCase{"i_mult wraps", [] { return i_mult(300, 300); }, 24464},
                      OpCase{"L_mls by a half", [] { return L_mls(0x12345678, 16384); }, 0x091a2b3c},
                      OpCase{"L_mls of a negative value", [] { return L_mls(-0x10000, 16384); }, -0x8000}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The Recommendation's divisions, fifteen steps of restoring division.
Word16 RestoringDivision(Word32 num, Word32 den)
{
    // The quotient is built one bit per step, most significant first, for fifteen bits. The result
    // is floor(32768 * num / den), which stays below 32768 only while num < den.
    Word16 q = 0;
    for (int i = 0; i < 15; ++i) {
        q = static_cast<Word16>(q << 1);
        // The remainder is doubled before the comparison, so each step yields the next binary
        // digit of num / den. For 1 / 3 the doubled remainder alternates between 2 (bit 0) and 4,
        // which is reduced to 1 (bit 1). The fifteen bits give 0x2aaa = 10922, the value the
        // "div_s truncates" case expects.
        num <<= 1;
        if (num >= den) {
            num -= den;
            q = static_cast<Word16>(q + 1);
        }
    }
    return q;
}

// Every quotient below one, from the smallest divisors to the largest and
// from random ones, is the one restoring division gives.
TEST(BasicOps, DivisionsGiveTheRestoringDivisionsQuotients)
{
    // A fixed seed makes the random divisors and numerators the same on every run, so a failure
    // repeats.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> divisor(1, 32767);
    // The fixed divisors cover both ends of the 15-bit range and the values either side of 256 and
    // 16384.
    std::vector<Word16> dens = {1, 2, 3, 255, 256, 16383, 16384, 32766, 32767};
    for (int i = 0; i < 200; ++i)
        dens.push_back(static_cast<Word16>(divisor(random)));
    for (const Word16 den : dens) {
        // Numerators are drawn strictly below the divisor so the quotient stays below one. A
        // divisor of 1 has no such positive numerator, so the range collapses to {1} and that draw
        // is replaced by zero below.
        std::uniform_int_distribution<int> below(1, den - 1 > 0 ? den - 1 : 1);
        // div_l divides by den << 16, as the case div_l(0x10000, 4) = 8192 (a quarter in Q15)
        // shows. Numerators up to (den << 16) - 1 therefore keep its quotient below one.
        std::uniform_int_distribution<int64_t> wideBelow(0, (int64_t{den} << 16) - 1);
        for (int i = 0; i < 50; ++i) {
            const auto num = static_cast<Word16>(den > 1 ? below(random) : 0);
            // A zero numerator must give zero outright.
            EXPECT_EQ(div_s(num, den), num == 0 ? 0 : RestoringDivision(num, den)) << num << " / " << den;
            // The first draw for each divisor takes the largest allowed numerator, so the top of
            // the range is always checked.
            const auto wide = static_cast<Word32>(i == 0 ? (int64_t{den} << 16) - 1 : wideBelow(random));
            // Both operands are halved before the restoring division, which then gives
            // floor(floor(w / 2) / den) = floor(w / (2 den)), the same Q15 quotient as w / (den <<
            // 16). Each remainder stays below den << 15, so doubling it stays below den << 16 and
            // inside a Word32; an unhalved remainder below den << 16 could pass 2^31 when doubled.
            EXPECT_EQ(div_l(wide, den), RestoringDivision(wide >> 1, L_deposit_h(den) >> 1)) << wide << " / " << den;
        }
    }
}

} // namespace
