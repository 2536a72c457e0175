/*
 * Checks that the fast sum routines equal the chains of saturating operators they stand for, for
 * every runnable kernel set, over hand-picked edge cases and seeded random vectors. It also checks
 * that ChainsStayInRange, fed two energies, admits plain sums only where no chain over those
 * vectors can saturate, and that the plain dot product then matches the chain for every sliding
 * window.
 */
#include "celp/fast_sums.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace qwfc::celp;

struct SumCase {
    const char* name;
    Word32 start;
    std::vector<Word16> a;
    std::vector<Word16> b;
};

// The chains the fast sums stand for, written out with the saturating operators.
Word32 MacChain(Word32 acc, const std::vector<Word16>& a, const std::vector<Word16>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        acc = L_mac(acc, a[i], b[i]);
    return acc;
}

Word32 MsuChain(Word32 acc, const std::vector<Word16>& a, const std::vector<Word16>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        acc = L_msu(acc, a[i], b[i]);
    return acc;
}

// Each doubled product is halved before it is added, so the chain adds plain products while L_add
// still saturates the running total.
Word32 HalfProductChain(const std::vector<Word16>& a, const std::vector<Word16>& b)
{
    Word32 acc = 0;
    for (size_t i = 0; i < a.size(); ++i)
        acc = L_add(acc, L_shr(L_mult(a[i], b[i]), 1));
    return acc;
}

std::vector<SumCase> Cases()
{
    // An empty vector must give back the start value unchanged. -32768 * -32768 saturates inside
    // L_mult. The climbing and falling cases clamp midway and then move away from the limit, so a
    // sum that ignores the clamp would end up elsewhere.
    std::vector<SumCase> list = {
        {"empty", 1234, {}, {}},
        {"small", -5, {3, -4, 5}, {7, 8, -9}},
        {"min times min saturates one product", 0, {-32768}, {-32768}},
        {"min times min among others", 100, {1, -32768, 2}, {1, -32768, -3}},
        {"climbs into the positive limit and comes back",
         0,
         std::vector<Word16>(4, 32767),
         {32767, 32767, -32767, -32767}},
        {"falls into the negative limit and comes back",
         0,
         std::vector<Word16>(4, 32767),
         {-32767, -32767, 32767, 32767}},
        {"start near the limit", 0x7ff00000, {1000, -1000}, {1000, 1000}},
        {"long loud vector", 0, std::vector<Word16>(180, 30000), std::vector<Word16>(180, -30000)},
    };
    // A fixed seed gives the same random cases on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::uniform_int_distribution<int> quiet(-3000, 3000);
    for (int n : {10, 60, 120, 180}) {
        // Shifting the start left by 12 bits places it across most of the 32-bit range, so the
        // loud random sums begin near the limits.
        SumCase loud{"random loud", static_cast<Word32>(sample(random)) << 12, {}, {}};
        SumCase soft{"random quiet", sample(random), {}, {}};
        for (int i = 0; i < n; ++i) {
            loud.a.push_back(static_cast<Word16>(sample(random)));
            loud.b.push_back(static_cast<Word16>(sample(random)));
            soft.a.push_back(static_cast<Word16>(quiet(random)));
            soft.b.push_back(static_cast<Word16>(quiet(random)));
        }
        list.push_back(loud);
        list.push_back(soft);
    }
    return list;
}

// Whichever path a fast sum takes, with whichever kernels, it must equal the saturating chain.
TEST(CelpFastSums, EqualTheSaturatingChains)
{
    for (const Kernels* k : RunnableKernels()) {
        for (const SumCase& c : Cases()) {
            SCOPED_TRACE(std::string(k->name) + ": " + c.name);
            const int n = static_cast<int>(c.a.size());
            EXPECT_EQ(MacSeries(*k, c.start, c.a.data(), c.b.data(), n), MacChain(c.start, c.a, c.b));
            EXPECT_EQ(MsuSeries(*k, c.start, c.a.data(), c.b.data(), n), MsuChain(c.start, c.a, c.b));
            EXPECT_EQ(HalfProductSeries(*k, c.a.data(), c.b.data(), n), HalfProductChain(c.a, c.b));
        }
    }
}

// The energy test lets plain sums through exactly as far as the chains of
// two equal vectors stay unsaturated: one sample of 32767 squared doubled
// fits 31 bits, two do not. Where it lets them through, every window of one
// vector against every window of the other sums as its chain does.
TEST(CelpFastSums, EnergiesBoundEveryChainOverTheirVectors)
{
    const Kernels& k = ScalarKernels();
    const std::vector<Word16> loud(2, 32767);
    // One sample gives 2 * 32767 * 32767 = 2147352578, just under 2147483647; two give 4294705156,
    // which does not fit.
    EXPECT_TRUE(ChainsStayInRange(Energy(k, loud.data(), 1), Energy(k, loud.data(), 1)));
    EXPECT_FALSE(ChainsStayInRange(Energy(k, loud.data(), 2), Energy(k, loud.data(), 2)));
    // The chain saturates, so it cannot equal the exact sum, which is why the range test must
    // reject two such samples.
    EXPECT_NE(MacChain(0, loud, loud), 2 * 2 * int64_t{32767} * 32767);

    std::mt19937 random(3);
    for (const int peak : {1000, 4000, 6000}) {
        std::uniform_int_distribution<int> sample(-peak, peak);
        std::vector<Word16> a(60);
        std::vector<Word16> b(60);
        for (size_t i = 0; i < a.size(); ++i) {
            a[i] = static_cast<Word16>(sample(random));
            b[i] = static_cast<Word16>(sample(random));
        }
        SCOPED_TRACE("peak " + std::to_string(peak));
        // Precondition for the window checks below: the energy test must admit these vectors
        // before the plain sums are compared.
        ASSERT_TRUE(ChainsStayInRange(Energy(k, a.data(), 60), Energy(k, b.data(), 60)));
        for (int lag = 0; lag < 60; ++lag) {
            const std::vector<Word16> window(a.begin() + lag, a.end());
            const std::vector<Word16> front(b.begin(), b.end() - lag);
            // dot returns the plain sum of products, and L_mac doubles each product, hence the
            // factor of 2. The window of a starting at lag is matched against the front of b of
            // the same length.
            EXPECT_EQ(2 * k.dot(window.data(), front.data(), 60 - lag), MacChain(0, window, front));
        }
    }
}

} // namespace
