/*
 * Builds the frame encoder or decoder for a numbered mode. MakeCoder first asks for an ADPCM
 * codebook of the mode's code width. When there is none, modes 0 to 2 get a CELP coder at 5.3 or
 * 6.3 kbit/s, and mode 0 wraps that coder in the 4:3 rate converter so its 320-sample frames meet
 * the 240-sample CELP coder. Any other mode gives nullptr. The overloads without a kernels
 * argument use celp::BestKernels().
 */
#include "qwfc/coder.h"

#include <array>

#include "adpcm.h"
#include "celp.h"
#include "celp/kernels.h"
#include "rate_converter.h"

namespace qwfc {

namespace {

// Mode 0: 320 samples are converted down to 240 before the 5.3 kbit/s coder.
class DownConvertingEncoder final : public FrameEncoder {
public:
    explicit DownConvertingEncoder(std::unique_ptr<FrameEncoder> inner) : inner_(std::move(inner)) {}
    void encode(const int16_t* pcm, uint8_t* frame) override
    {
        // 320 samples at 3/4 give exactly 240, filling converted_ before the inner coder reads it.
        converter_.downConvert(pcm, converted_.data(), kOuterFrame);
        inner_->encode(converted_.data(), frame);
    }

private:
    static constexpr int kOuterFrame = 320;
    std::unique_ptr<FrameEncoder> inner_;
    // The converter keeps filter history between frames, so consecutive frames of one stream must
    // go through the same wrapper.
    RateConverter converter_{3, 4};
    std::array<int16_t, 240> converted_{};
};

// Mode 0: the decoder's 240 samples are converted back up to 320.
class UpConvertingDecoder final : public FrameDecoder {
public:
    explicit UpConvertingDecoder(std::unique_ptr<FrameDecoder> inner) : inner_(std::move(inner)) {}
    void decode(const uint8_t* frame, int16_t* pcm) override
    {
        inner_->decode(frame, decoded_.data());
        // 240 samples at 4/3 give exactly the 320 the caller's buffer expects.
        converter_.upConvert(decoded_.data(), pcm, kInnerFrame);
    }

private:
    static constexpr int kInnerFrame = 240;
    std::unique_ptr<FrameDecoder> inner_;
    RateConverter converter_{3, 4};
    std::array<int16_t, kInnerFrame> decoded_{};
};

// The coder of a mode for one direction: ADPCM by its code width, CELP by its
// rate, mode 0 inside the 4:3 rate converter.
template <typename Coder, typename Adpcm, typename Celp, typename RateConverting>
std::unique_ptr<Coder> MakeCoder(unsigned mode, const celp::Kernels& kernels)
{
    // ADPCM is tried first; a null codebook falls through to the CELP modes.
    if (const AdpcmCodebook* codebook = CodebookOfWidth(AdpcmBitsOfMode(mode)))
        return std::make_unique<Adpcm>(*codebook);
    switch (mode) {
    case 0:
        return std::make_unique<RateConverting>(std::make_unique<Celp>(celp::Rate::Rate53, kernels));
    case 1:
        return std::make_unique<Celp>(celp::Rate::Rate53, kernels);
    case 2:
        return std::make_unique<Celp>(celp::Rate::Rate63, kernels);
    default:
        // Callers must check for nullptr; Stream::encode and Stream::decode skip a missing coder.
        return nullptr;
    }
}

} // namespace

std::unique_ptr<FrameEncoder> MakeEncoder(unsigned mode) { return MakeEncoder(mode, celp::BestKernels()); }

std::unique_ptr<FrameDecoder> MakeDecoder(unsigned mode) { return MakeDecoder(mode, celp::BestKernels()); }

std::unique_ptr<FrameEncoder> MakeEncoder(unsigned mode, const celp::Kernels& kernels)
{
    return MakeCoder<FrameEncoder, AdpcmEncoder, CelpEncoder, DownConvertingEncoder>(mode, kernels);
}

std::unique_ptr<FrameDecoder> MakeDecoder(unsigned mode, const celp::Kernels& kernels)
{
    return MakeCoder<FrameDecoder, AdpcmDecoder, CelpDecoder, UpConvertingDecoder>(mode, kernels);
}

} // namespace qwfc
