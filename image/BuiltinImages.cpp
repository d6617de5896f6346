#include "image/BuiltinImages.h"

#include <cstddef>
#include <cstdint>

namespace {

// Byte arrays generated at build time from assets/packedImage*.vq.
#include "image/packedImage0.inc"
#include "image/packedImage1.inc"
#include "image/packedImage2.inc"
#include "image/packedImage3.inc"

// A replaced picture must keep the size its texture slot is used at.
template <int32_t width, int32_t height, int32_t mode, std::size_t codebookBytes, std::size_t indexBytes>
constexpr bool fullColourPicture(int32_t wantWidth, int32_t wantHeight) {
    return width == wantWidth && height == wantHeight && mode == kPackedColour && codebookBytes == 256 * 12 &&
           indexBytes == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

#define VELTA_CHECK_PICTURE(name, w, h)                                                                      \
    static_assert(fullColourPicture<name##Width, name##Height, name##Mode, sizeof(name##Codebook),           \
                                    sizeof(name##Indices)>(w, h),                                            \
                  #name " must be a " #w " x " #h "-block colour picture with a full codebook")

VELTA_CHECK_PICTURE(packedImage0, 128, 128);
VELTA_CHECK_PICTURE(packedImage1, 64, 64);
VELTA_CHECK_PICTURE(packedImage2, 64, 64);
VELTA_CHECK_PICTURE(packedImage3, 128, 128);

#undef VELTA_CHECK_PICTURE

}  // namespace

// The sizes come from the arrays themselves, so the decoder checks the data
// it is given rather than the numbers in the header.
#define VELTA_PICTURE(name)                                                                                \
    const PackedImage name = {name##Width,       name##Height, name##Codebook,         name##Indices, \
                              name##Mode,        sizeof(name##Codebook), sizeof(name##Indices)}

VELTA_PICTURE(packedImage0);
VELTA_PICTURE(packedImage1);
VELTA_PICTURE(packedImage2);
VELTA_PICTURE(packedImage3);

#undef VELTA_PICTURE
