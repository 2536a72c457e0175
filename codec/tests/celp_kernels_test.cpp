// Every kernel set this processor runs gives the plain loops' results, at
// every length and alignment the vector forms split differently, and on the
// extreme samples where a product or a pair of products leaves 31 bits.

#include "celp/kernels.h"
#include "celp_kernel_sets.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace qwfc::celp;
using qwfc::testing::KernelSetNamed;
using qwfc::testing::NotRunnable;

// Two operand sequences of Longest words each, named for the trace.
struct Samples {
    const char* name;
    std::vector<Word16> a;
    std::vector<Word16> b;
};

// Tests read at most 2 + n words from the start of either sequence, so lengths stop at Longest -
// 2.
constexpr int Longest = 90;

std::vector<Samples> SampleSets()
{
    // A fixed seed makes every run draw the same samples.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> any(-32768, 32767);
    std::uniform_int_distribution<int> pick(0, 2);
    // -32768 squared is 2^30, and two such products sum to 2^31, which overflows a signed 32-bit
    // word.
    const Word16 extremes[] = {-32768, 32767, -32767};
    Samples uniform{"random", {}, {}};
    Samples edge{"-32768, 32767 and -32767 only", {}, {}};
    Samples lowest{"all -32768", std::vector<Word16>(Longest, -32768), std::vector<Word16>(Longest, -32768)};
    for (int i = 0; i < Longest; ++i) {
        uniform.a.push_back(static_cast<Word16>(any(random)));
        uniform.b.push_back(static_cast<Word16>(any(random)));
        edge.a.push_back(extremes[pick(random)]);
        edge.b.push_back(extremes[pick(random)]);
    }
    return {uniform, edge, lowest};
}

class CelpKernels : public ::testing::TestWithParam<const char*> {
protected:
    // GTEST_SKIP in SetUp stops the test body, so kernels_ is never null inside a test.
    void SetUp() override
    {
        kernels_ = KernelSetNamed(GetParam());
        if (kernels_ == nullptr)
            GTEST_SKIP() << NotRunnable(GetParam());
    }
    const Kernels* kernels_ = nullptr;
};

TEST_P(CelpKernels, SumProductsAndDotEqualThePlainLoops)
{
    const Kernels& plain = ScalarKernels();
    for (const Samples& s : SampleSets()) {
        // a starts offset words in and b starts 2 - offset words in, giving relative shifts of 2,
        // 0 and -2 between the two pointers.
        for (int offset = 0; offset < 3; ++offset) {
            // With n + 2 <= 90, the last word read is at index offset + n - 1, at most 89.
            for (int n = 0; n + 2 <= Longest; ++n) {
                SCOPED_TRACE(std::string(s.name) + ", offset " + std::to_string(offset) + ", length " +
                             std::to_string(n));
                const Word16* a = s.a.data() + offset;
                const Word16* b = s.b.data() + 2 - offset;
                const ProductSums want = plain.sumProducts(a, b, n);
                const ProductSums got = kernels_->sumProducts(a, b, n);
                EXPECT_EQ(got.sum, want.sum);
                EXPECT_EQ(got.bound, want.bound);
                EXPECT_EQ(kernels_->dot(a, b, n), plain.dot(a, b, n));
            }
        }
    }
}

TEST_P(CelpKernels, FilterEqualsThePlainLoops)
{
    const Kernels& plain = ScalarKernels();
    for (const Samples& s : SampleSets()) {
        for (int order = 1; order <= 12; ++order) {
            // Lengths step by 7 (0, 7, 14, ...) while n + order - 1 stays within Longest.
            for (int n = 0; n + order - 1 <= Longest; n += 7) {
                SCOPED_TRACE(std::string(s.name) + ", order " + std::to_string(order) + ", outputs " +
                             std::to_string(n));
                // One extra word, preset to a pattern in both vectors, must come through unchanged
                // when the vectors are compared.
                std::vector<Word32> want(n + 1, 0x5a5a5a5a);
                std::vector<Word32> got(n + 1, 0x5a5a5a5a);
                plain.filter(s.a.data(), s.b.data(), order, want.data(), n);
                kernels_->filter(s.a.data(), s.b.data(), order, got.data(), n);
                EXPECT_EQ(got, want); // the word after the outputs untouched too
            }
        }
    }
}

// The set name becomes the test suffix, such as CelpKernels.X/AVX2.
INSTANTIATE_TEST_SUITE_P(Sets, CelpKernels, ::testing::ValuesIn(qwfc::testing::KernelSetNames),
                         [](const auto& info) { return std::string(info.param); });

TEST(CelpKernelChoice, TheBestSetIsTheWidestThisProcessorRuns)
{
    const std::vector<const Kernels*> runnable = RunnableKernels();
    // The plain set must come first, and at least one other set must be runnable.
    ASSERT_GE(runnable.size(), 2u);
    EXPECT_EQ(runnable.front(), &ScalarKernels());
    EXPECT_EQ(&BestKernels(), runnable.back());
    // The AVX2 set exists exactly when the processor reports AVX2 through the compiler builtin.
    EXPECT_EQ(Avx2Kernels() != nullptr, __builtin_cpu_supports("avx2") != 0);
}

} // namespace
