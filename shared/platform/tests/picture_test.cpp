/*
 * Compares pictures read by the picture code with pixels the tests can compute themselves. A
 * pattern() picture travels either through ImageMagick's convert, into files that fixtures() makes
 * once per process, or through the module's own encoders, and comes back through pic::decode.
 * Tests over the convert files walk kCases, so a new row there is put through decoding, truncation
 * and the pixel limit alike. The other inputs are assembled byte by byte, often with a single
 * header or chunk field set to an extreme. Failures are checked by kind as well, which keeps
 * Damaged, TooLarge and Unsupported apart.
 */
#include "shared/platform/picture.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace pic = platform::picture;
using platform::ErrorKind;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The size is also spelled out as text in the convert arguments ("40x30") and in the expected
// output "40 30", so a change here must be made there too.
constexpr std::uint32_t kW = 40, kH = 30;

// A pattern of at most 240 colours (so GIF keeps it exactly), with a
// half-transparent and a transparent block for the formats with alpha.
Bytes pattern(bool alpha) {
  Bytes px(kW * kH * 4);
  for (std::uint32_t y = 0; y < kH; ++y)
    for (std::uint32_t x = 0; x < kW; ++x) {
      std::uint8_t* p = &px[(y * kW + x) * 4];
      // Red takes 8 values, green 6 and blue 5, which gives the 240 colours. Pixel x = 17, y = 8
      // becomes 1 * 32 = 32, 2 * 40 = 80 and 2 * 50 = 100.
      p[0] = static_cast<std::uint8_t>((x % 8) * 32);
      p[1] = static_cast<std::uint8_t>((y % 6) * 40);
      p[2] = static_cast<std::uint8_t>((x / 8) * 50);
      p[3] = 255;
      // The half-transparent block is the top left 10 x 10 and the transparent one the bottom
      // right 10 x 10, so a flipped picture shows up in the alpha values too.
      if (alpha && x < 10 && y < 10) p[3] = 128;
      if (alpha && x >= 30 && y >= 20) p[3] = 0;
    }
  return px;
}

// Owns a temporary folder with the pictures convert wrote. The constructor fills it and the
// destructor deletes it, so paths into it are valid only while the object lives.
struct Fixtures {
  fs::path dir;
  // Turns true only when convert exists and the whole chain of conversions succeeded; tests look
  // at it before they rely on a file.
  bool ok = false;
  Fixtures() {
    // mkdtemp replaces the X characters in place and returns the same buffer, so it needs a
    // writable string that lives until dir has copied the result.
    std::string tmpl = (fs::temp_directory_path() / "picture_test.XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    if (std::system("command -v convert >/dev/null 2>&1") != 0) return;
    write("src.rgba", pattern(true));
    Bytes opaque;
    // Drops the fourth byte of each pixel, because the rgb: input below expects three bytes per
    // pixel.
    for (std::size_t i = 0; i < kW * kH; ++i) {
      auto p = pattern(false);
      opaque.insert(opaque.end(), p.begin() + i * 4, p.begin() + i * 4 + 3);
    }
    write("src.rgb", opaque);
    // Raw sample files carry no header, so convert has to be told the size and the depth.
    const char* alpha_src = "-size 40x30 -depth 8 rgba:src.rgba";
    const char* opaque_src = "-size 40x30 -depth 8 rgb:src.rgb";
    // The chain stops at the first failure and leaves ok false. Order matters at its end:
    // first.png and second.png must exist before the two animations are built from them.
    ok = run(alpha_src, "PNG32:a.png") && run(opaque_src, "-quality 95 a.jpg") &&
         run(opaque_src, "a.gif") && run(alpha_src, "-define webp:lossless=true -define webp:exact=true a.webp") &&
         run(opaque_src, "-quality 90 lossy.webp") && run(opaque_src, "BMP3:a24.bmp") &&
         run(alpha_src, "BMP:a32.bmp") && run(opaque_src, "-type Palette BMP3:a8.bmp") &&
         run(alpha_src, "-compress LZW a.tif") && run(opaque_src, "-interlace GIF a-interlaced.gif") &&
         run(opaque_src, "-interlace JPEG -quality 95 progressive.jpg") &&
         run(opaque_src, "-colorspace CMYK -quality 95 cmyk.jpg") &&
         run(opaque_src, "-define webp:lossless=true first.png") &&
         run("-size 20x10 xc:red", "second.png") &&
         run("-delay 10 first.png second.png -loop 0 -define webp:lossless=true", "anim.webp") &&
         run("-delay 10 first.png second.png -loop 0", "anim.gif");
  }
  ~Fixtures() { fs::remove_all(dir); }
  // Changes into the folder first so that bare file names resolve there. True means the shell
  // reported exit status 0; error text is thrown away.
  bool run(const char* input, const char* output) {
    std::string cmd = "cd '" + dir.string() + "' && convert " + input + " " + output + " 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
  }
  // The stream is a temporary that closes at the end of the statement, so the bytes are on file
  // before convert is started.
  void write(const char* name, const Bytes& b) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // A file that cannot be opened yields an empty vector rather than an error, which is why callers
  // check for emptiness where it matters.
  Bytes read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
};

// The static local is built on the first call, so convert runs once for all tests that use it, and
// its folder is removed at normal process exit.
const Fixtures& fixtures() {
  static Fixtures f;
  return f;
}

// One file with what decoding it must give. A tolerance of 0 also switches on the check of each
// single channel against max_diff; with a larger one only the mean counts.
struct Case {
  const char* file;
  pic::Format format;
  bool alpha;      // compare alpha too
  int tolerance;   // mean difference per channel allowed (lossy formats)
  int max_diff = 0;  // largest difference of one channel
};

// alpha has to match the source the file was made from, since it selects the expected pattern. The
// TIFF row allows 1 because premultiplying rounds: 200 at alpha 128 is stored as 100, and dividing
// back gives about 199.
const Case kCases[] = {
    {"a.png", pic::Format::Png, true, 0},
    {"a.jpg", pic::Format::Jpeg, false, 20},
    {"progressive.jpg", pic::Format::Jpeg, false, 20},
    {"cmyk.jpg", pic::Format::Jpeg, false, 20},
    {"a.gif", pic::Format::Gif, false, 0},
    {"a-interlaced.gif", pic::Format::Gif, false, 0},
    {"a.webp", pic::Format::WebP, true, 0},
    {"lossy.webp", pic::Format::WebP, false, 20},
    {"a24.bmp", pic::Format::Bmp, false, 0},
    {"a32.bmp", pic::Format::Bmp, true, 0},
    {"a8.bmp", pic::Format::Bmp, false, 0},
    {"a.tif", pic::Format::Tiff, true, 0, 1},  // alpha comes premultiplied from libtiff
    {"anim.webp", pic::Format::WebP, false, 0},  // the first frame
    {"anim.gif", pic::Format::Gif, false, 0},
};

TEST(Picture, DecodesWhatImageMagickWrote) {
  if (!fixtures().ok) GTEST_SKIP() << "ImageMagick convert is missing or failed";
  for (const auto& c : kCases) {
    auto bytes = fixtures().read(c.file);
    // Separates a missing fixture from a decoder failure before the bytes are used.
    ASSERT_FALSE(bytes.empty()) << c.file;
    EXPECT_EQ(pic::detect(bytes), c.format) << c.file;
    auto size = pic::read_size(bytes);
    ASSERT_TRUE(size) << c.file << ": " << size.error().message;
    // For the animations this must be the size of the first frame, as the second picture is only
    // 20 x 10.
    EXPECT_EQ(*size, (pic::Size{kW, kH})) << c.file;
    auto img = pic::decode(bytes);
    ASSERT_TRUE(img) << c.file << ": " << img.error().message;
    ASSERT_EQ(img->width, kW);
    ASSERT_EQ(img->height, kH);
    auto want = pattern(c.alpha);
    long total = 0, samples = 0;
    for (std::size_t i = 0; i < want.size(); i += 4) {
      // Alpha is compared exactly even for lossy files, and must be 255 throughout where the
      // source had none.
      EXPECT_EQ(img->rgba[i + 3], c.alpha ? want[i + 3] : 255) << c.file << " pixel " << i / 4;
      if (want[i + 3] == 0) continue;  // colour of a transparent pixel is free
      for (int ch = 0; ch < 3; ++ch, ++samples) {
        int diff = std::abs(img->rgba[i + ch] - want[i + ch]);
        total += diff;
        if (c.tolerance == 0) {
          EXPECT_LE(diff, c.max_diff) << c.file << " pixel " << i / 4;
        }
      }
    }
    // Integer division drops the fraction, so a mean of 20.9 still passes a tolerance of 20.
    // samples counts only compared channels: with the alpha pattern that is 1100 pixels * 3 =
    // 3300.
    EXPECT_LE(total / samples, c.tolerance) << c.file;
  }
}

TEST(Picture, TruncatedPicturesAreRefused) {
  if (!fixtures().ok) GTEST_SKIP() << "ImageMagick convert is missing or failed";
  for (const auto& c : kCases) {
    auto bytes = fixtures().read(c.file);
    if (c.format == pic::Format::WebP) {
      // ImageMagick appends a stray second RIFF block to animations; cut
      // the real file, the one its header measures.
      std::size_t riff = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (std::size_t(bytes[7]) << 24);
      // The RIFF length field does not count the first 8 bytes, its tag and the length itself, so
      // they are added back. Without this trim a 0.9 cut might remove only the stray block and
      // leave a whole picture.
      bytes.resize(std::min(bytes.size(), riff + 8));
    }
    // Losing a tenth already has to be an error: a decoder that returns the rows it got so far
    // would fail here.
    for (double part : {0.9, 0.5}) {
      Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * part));
      auto img = pic::decode(cut);
      ASSERT_FALSE(img) << c.file << " cut to " << part;
      EXPECT_EQ(img.error().kind, ErrorKind::Damaged) << c.file;
    }
    // Twelve bytes hold little more than a signature. Only the refusal is required here, not a
    // particular kind of error.
    Bytes header_only(bytes.begin(), bytes.begin() + 12);
    EXPECT_FALSE(pic::decode(header_only)) << c.file;
  }
}

// A chunk that says it is longer than the file is refused before libpng
// reads it (it would take what the chunk says first); a text chunk that
// fits leaves the picture as it is.
TEST(Picture, APngChunkLongerThanTheFileIsRefused) {
  pic::Image img{kW, kH, pattern(true)};
  const auto png = pic::encode_png(img);
  ASSERT_TRUE(png);
  // Builds the encoded picture with a tEXt chunk after its header. said goes into the length field
  // whatever the real length of text is, so the two can be made to disagree.
  const auto with_text = [&](std::uint32_t said, std::string_view text) {
    // 33 is 8 bytes of signature plus the header chunk: 4 for its length, 4 for its type, 13 of
    // data and 4 of CRC.
    Bytes out(png->begin(), png->begin() + 33);  // the signature and the header chunk
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(said >> shift));
    out.insert(out.end(), {'t', 'E', 'X', 't'});
    out.insert(out.end(), text.begin(), text.end());
    std::uint32_t crc = 0xffffffffu;  // over the type and the data, bit by bit
    // Starts at the chunk type, 4 bytes before the text. The length field is left out, so the CRC
    // is right for the real text whatever said claims.
    for (auto it = out.end() - static_cast<std::ptrdiff_t>(text.size() + 4); it != out.end(); ++it) {
      crc ^= *it;
      // 0u - (crc & 1u) is all ones when the low bit is set and 0 otherwise, so the polynomial is
      // applied without a branch.
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(crc >> shift));
    out.insert(out.end(), png->begin() + 33, png->end());
    return out;
  };
  // The length is given because the NUL between keyword and text would otherwise end the view: 7 +
  // 1 + 4 = 12.
  const std::string_view text("Comment\0kept", 12);
  const Bytes fits = with_text(static_cast<std::uint32_t>(text.size()), text);
  const auto back = pic::decode(fits);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(back->rgba, img.rgba);
  // The last value is the size of the whole file, which cannot fit either, as the chunk only
  // starts 33 bytes into it.
  for (const std::uint32_t said : {0x66000025u, 0x7fffffffu, static_cast<std::uint32_t>(fits.size())}) {
    const Bytes over = with_text(said, text);
    const auto decoded = pic::decode(over);
    ASSERT_FALSE(decoded) << said;
    EXPECT_EQ(decoded.error().kind, ErrorKind::Damaged) << said;
    // Reading just the size must refuse the chunk as well, although the header with the size comes
    // before it.
    const auto size = pic::read_size(over);
    ASSERT_FALSE(size) << said;
    EXPECT_EQ(size.error().kind, ErrorKind::Damaged) << said;
  }
}

TEST(Picture, PixelLimitIsCheckedBeforeDecoding) {
  if (!fixtures().ok) GTEST_SKIP() << "ImageMagick convert is missing or failed";
  // The picture has 1200 pixels, so the limits are 1199 and 1200. The limit itself is still
  // allowed.
  pic::Limits small{.max_pixels = kW * kH - 1};
  pic::Limits exact{.max_pixels = kW * kH};
  for (const auto& c : kCases) {
    auto bytes = fixtures().read(c.file);
    auto img = pic::decode(bytes, small);
    ASSERT_FALSE(img) << c.file;
    EXPECT_EQ(img.error().kind, ErrorKind::TooLarge) << c.file;
    EXPECT_TRUE(pic::decode(bytes, exact)) << c.file;
  }
}

// Makes a 14-byte file header and a 40-byte info header, followed by data_bytes zero bytes. A
// negative h means rows stored top to bottom. Fields not set here stay 0, which includes the
// compression field at offset 30.
Bytes bmp_header(std::int32_t w, std::int32_t h, std::uint16_t bits, std::size_t data_bytes) {
  Bytes b(54 + data_bytes, 0);
  // BMP numbers are little-endian, so the lowest byte goes first.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w));
  put32(22, static_cast<std::uint32_t>(h));
  b[26] = 1;
  b[28] = static_cast<std::uint8_t>(bits);
  return b;
}

TEST(Picture, OwnBmpDecoderHandlesHostileHeaders) {
  // A huge claimed size: refused by the limit without allocating.
  auto huge = bmp_header(100000, 100000, 24, 16);
  // 100000 * 100000 is 10^10 pixels, more than 32 bits can hold, so a product cut to 32 bits could
  // slip under a limit.
  EXPECT_EQ(pic::decode(huge).error().kind, ErrorKind::TooLarge);
  // Reading the size applies no pixel limit; a caller can still learn how large the refused
  // picture claims to be.
  EXPECT_EQ(*pic::read_size(huge), (pic::Size{100000, 100000}));
  // Within the limit but the data is missing.
  EXPECT_EQ(pic::decode(bmp_header(100, 100, 24, 16)).error().kind, ErrorKind::Damaged);
  // Zero width, negative width and 7 bits per pixel each count as damage. Only the height may be
  // negative.
  EXPECT_EQ(pic::decode(bmp_header(0, 5, 24, 16)).error().kind, ErrorKind::Damaged);
  EXPECT_EQ(pic::decode(bmp_header(-4, 5, 24, 16)).error().kind, ErrorKind::Damaged);
  EXPECT_EQ(pic::decode(bmp_header(2, 2, 7, 16)).error().kind, ErrorKind::Damaged);
  // Top-down 2 x 2, 24-bit: rows padded to 8 bytes, BGR order.
  auto b = bmp_header(2, -2, 24, 16);
  // Each row is 6 bytes of pixels and 2 of padding. The first holds red and green, the second blue
  // and white; a decoder that skips no padding would read the second row shifted.
  const std::uint8_t rows[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  std::copy(rows, rows + 16, b.begin() + 54);
  auto img = pic::decode(b);
  ASSERT_TRUE(img) << img.error().message;
  EXPECT_EQ(img->rgba, (Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));
}

TEST(Picture, BmpBitFieldsWiderThan24BitsScaleWithoutOverflow) {
  auto b = bmp_header(1, 1, 32, 12 + 4);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(10, 66);  // pixels after the three masks
  put32(30, 3);   // bit fields
  // Red gets the upper 31 bits, green the lowest bit and blue none. Scaling a full 31-bit value by
  // 255 needs more than 32 bits, a 1 in a one-bit field must become 255, and an empty mask must
  // give 0.
  put32(54, 0xfffffffe);
  put32(58, 0x00000001);
  put32(62, 0);
  put32(66, 0xffffffff);
  auto img = pic::decode(b);
  ASSERT_TRUE(img) << img.error().message;
  EXPECT_EQ(img->rgba, (Bytes{255, 255, 0, 255}));
}

TEST(Picture, FitWithinLeavesPixelsThatDoNotMatchTheSizeAlone) {
  // 100 x 100 pixels need 40000 bytes but only 16 are there, so averaging by the stated size would
  // read past the end.
  pic::Image wrong{100, 100, Bytes(16, 7)};
  auto out = pic::fit_within(wrong, 10);
  EXPECT_EQ(out.width, 100u);
  EXPECT_EQ(out.rgba, Bytes(16, 7));
}

TEST(Picture, UnknownFormatsAreUnsupported) {
  // The last entry begins like a GIF signature but ends before it is complete, so it must not
  // count as a damaged GIF.
  for (std::string_view junk : {"<svg xmlns='http://www.w3.org/2000/svg'/>", "", "GIF8"}) {
    Bytes b(junk.begin(), junk.end());
    EXPECT_EQ(pic::decode(b).error().kind, ErrorKind::Unsupported) << junk;
    EXPECT_FALSE(pic::read_size(b));
  }
}

TEST(Picture, EncodedPngAndJpegReadBack) {
  pic::Image img{kW, kH, pattern(true)};
  auto png = pic::encode_png(img);
  ASSERT_TRUE(png);
  EXPECT_EQ(*png, *pic::encode_png(img)) << "deterministic";
  auto back = pic::decode(*png);
  ASSERT_TRUE(back);
  // All four channels are compared, so the colours under fully transparent pixels have to survive
  // the round trip too.
  EXPECT_EQ(back->rgba, img.rgba);

  auto jpg = pic::encode_jpeg(pic::Image{kW, kH, pattern(false)}, 95);
  ASSERT_TRUE(jpg);
  auto jback = pic::decode(*jpg);
  ASSERT_TRUE(jback);
  auto want = pattern(false);
  long total = 0;
  for (std::size_t i = 0; i < want.size(); ++i)
    if (i % 4 != 3) total += std::abs(jback->rgba[i] - want[i]);
  EXPECT_LE(total / (kW * kH * 3), 20);

  // Returns instead of skipping, so that the results checked so far still count when convert is
  // absent.
  if (!fixtures().ok) return;
  // Another program reads ours too.
  auto out = fixtures().dir / "ours.png";
  std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  std::string cmd = "convert '" + out.string() + "' -format '%w %h %A' info: 2>/dev/null > '" +
                    (fixtures().dir / "info.txt").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto info = fixtures().read("info.txt");
  std::string text(info.begin(), info.end());
  EXPECT_EQ(text.substr(0, 5), "40 30");
  // Three bytes cannot hold 2 x 2 pixels, which need 16; the encoder must report that rather than
  // read on.
  EXPECT_FALSE(pic::encode_png(pic::Image{2, 2, Bytes(3)}));
}

// A w x h picture fitted into a square of side max must come out as nw x nh.
struct FitCase {
  std::uint32_t w, h, max, nw, nh;
};

TEST(Picture, FitWithinKeepsAspectAndAverages) {
  // The longer side becomes max and the other follows: 500 * 640 / 1250 = 256. For 25000 x 10 the
  // short side would be 0.256, so it is held at 1; 640 x 640 already fits and keeps its size.
  const FitCase cases[] = {
      // The texture limit's cases scaled down by four: 5000 x 2000 in 2560 gives 2560 x 1024.
      {1250, 500, 640, 640, 256}, {640, 640, 640, 640, 640}, {25000, 10, 640, 640, 1},
      {10, 25000, 640, 1, 640}, {7, 3, 2, 2, 1},
  };
  for (const auto& c : cases) {
    pic::Image img{c.w, c.h, Bytes(std::size_t{c.w} * c.h * 4, 9)};
    auto out = pic::fit_within(std::move(img), c.max);
    EXPECT_EQ(out.width, c.nw) << c.w << "x" << c.h;
    EXPECT_EQ(out.height, c.nh) << c.w << "x" << c.h;
    ASSERT_EQ(out.rgba.size(), std::size_t{c.nw} * c.nh * 4);
    EXPECT_EQ(out.rgba[0], 9) << "a flat picture stays flat";
  }
  // 4 x 2 to 2 x 1: each target pixel is the mean of a 2 x 2 block.
  pic::Image img{4, 2, Bytes(32, 0)};
  // The first four values are the top row and the last four the bottom one, so the left block is
  // made of entries 0, 1, 4 and 5.
  const std::uint8_t reds[8] = {0, 100, 200, 255, 50, 150, 255, 255};
  for (int i = 0; i < 8; ++i) {
    img.rgba[i * 4] = reds[i];
    img.rgba[i * 4 + 3] = 255;
  }
  auto out = pic::fit_within(img, 2);
  ASSERT_EQ(out.width, 2u);
  ASSERT_EQ(out.height, 1u);
  EXPECT_EQ(out.rgba[0], 75);   // (0 + 100 + 50 + 150) / 4
  EXPECT_EQ(out.rgba[4], 241);  // (200 + 255 + 255 + 255) / 4 = 241.25
  EXPECT_EQ(out.rgba[3], 255);
  // 3 x 1 to 2 x 1: the middle pixel is split between both targets.
  pic::Image three{3, 1, Bytes{0, 0, 0, 255, 90, 0, 0, 255, 180, 0, 0, 255}};
  auto two = pic::fit_within(three, 2);
  ASSERT_EQ(two.width, 2u);
  EXPECT_EQ(two.rgba[0], 30);   // (0 * 1 + 90 * 0.5) / 1.5
  EXPECT_EQ(two.rgba[4], 150);  // (90 * 0.5 + 180 * 1) / 1.5
}

}  // namespace

namespace {

// Our own PNG with a pHYs chunk put before its pixels (the reader does not
// check the chunk's CRC), and a JPEG with its JFIF density set.
Bytes png_with_phys(std::uint32_t per_unit_x, std::uint32_t per_unit_y, std::uint8_t unit) {
  Bytes png = *pic::encode_png(pic::Image{2, 2, Bytes(16, 200)});
  const auto be32 = [](Bytes& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
  };
  Bytes chunk;
  // The length counts only the data: two 4-byte densities and the unit byte. Type and CRC are not
  // included.
  be32(chunk, 9);
  for (char c : std::string_view("pHYs")) chunk.push_back(static_cast<std::uint8_t>(c));
  be32(chunk, per_unit_x);
  be32(chunk, per_unit_y);
  chunk.push_back(unit);
  be32(chunk, 0);
  png.insert(png.begin() + 8 + 25, chunk.begin(), chunk.end());  // after IHDR
  return png;
}

Bytes jpeg_with_density(std::uint8_t units, std::uint16_t x, std::uint16_t y) {
  Bytes jpg = *pic::encode_jpeg(pic::Image{2, 2, Bytes(16, 200)});
  // In a JFIF file the unit byte follows 2 bytes of start marker, 4 of segment marker and length,
  // 5 of identifier and 2 of version, hence 13. The densities after it are big-endian. The offsets
  // hold only while the encoder writes that segment first.
  jpg[13] = units;
  jpg[14] = static_cast<std::uint8_t>(x >> 8), jpg[15] = static_cast<std::uint8_t>(x);
  jpg[16] = static_cast<std::uint8_t>(y >> 8), jpg[17] = static_cast<std::uint8_t>(y);
  return jpg;
}

}  // namespace

TEST(Picture, DensityAsTheFileStatesIt) {
  struct Case {
    const char* what;
    Bytes bytes;
    double x, y;  // 0: none
  };
  // Expected values are dots per inch: 2835 per metre * 0.0254 = 72.009, and 40 per centimetre *
  // 2.54 = 101.6. A unit of 0 gives only an aspect ratio, so no density is reported.
  const Case cases[] = {
      {"PNG per metre", png_with_phys(2835, 5669, 1), 72.009, 143.99},
      {"PNG aspect only", png_with_phys(1, 2, 0), 0, 0},
      {"PNG without pHYs", *pic::encode_png(pic::Image{2, 2, Bytes(16, 200)}), 0, 0},
      {"JPEG per inch", jpeg_with_density(1, 75, 75), 75, 75},
      {"JPEG per centimetre", jpeg_with_density(2, 40, 40), 101.6, 101.6},
      {"JPEG aspect only", jpeg_with_density(0, 1, 1), 0, 0},
      {"JPEG with a zero", jpeg_with_density(1, 0, 72), 0, 0},
      {"not a picture", Bytes(40, 7), 0, 0},
  };
  for (const auto& c : cases) {
    const auto d = pic::read_density(c.bytes);
    if (c.x == 0) {
      EXPECT_FALSE(d) << c.what;
      continue;
    }
    ASSERT_TRUE(d) << c.what;
    EXPECT_NEAR(d->x, c.x, 0.01) << c.what;
    EXPECT_NEAR(d->y, c.y, 0.01) << c.what;
  }
  // A chunk length past the end is no density, and nothing is read past it.
  Bytes cut = png_with_phys(2835, 2835, 1);
  // Offset 36 is the lowest byte of the pHYs length, so the chunk now claims 255 bytes instead of
  // 9.
  cut[8 + 25 + 3] = 0xFF;
  EXPECT_FALSE(pic::read_density(cut));
}

namespace {

void put_be32(Bytes& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// A PNG chunk with its right CRC, which libpng checks.
Bytes png_chunk(std::string_view type, const Bytes& data) {
  Bytes c;
  put_be32(c, static_cast<std::uint32_t>(data.size()));
  c.insert(c.end(), type.begin(), type.end());
  c.insert(c.end(), data.begin(), data.end());
  std::uint32_t crc = 0xFFFFFFFFu;
  // Index 4 is where the type starts; the length field is not part of the CRC.
  for (std::size_t i = 4; i < c.size(); ++i) {
    crc ^= c[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  put_be32(c, crc ^ 0xFFFFFFFFu);
  return c;
}

// A one-row RGB PNG of 8- or 16-bit samples, its pixels in a stored
// (uncompressed) zlib stream, with an optional gAMA chunk.
Bytes raw_png(int depth, const std::vector<std::uint16_t>& rgb, std::optional<std::uint32_t> gamma) {
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  put_be32(ihdr, static_cast<std::uint32_t>(rgb.size() / 3));
  put_be32(ihdr, 1);
  // After the bit depth, 2 means RGB samples; the zeros are compression, filter and interlace
  // method.
  ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(depth), 2, 0, 0, 0});
  const auto add = [&](const Bytes& c) { png.insert(png.end(), c.begin(), c.end()); };
  add(png_chunk("IHDR", ihdr));
  if (gamma) {
    Bytes g;
    put_be32(g, *gamma);
    add(png_chunk("gAMA", g));
  }
  Bytes row{0};  // filter: none
  for (std::uint16_t v : rgb) {
    // PNG stores 16-bit samples with the high byte first; for depth 8 only the low byte is
    // written, so values must stay below 256.
    if (depth == 16) row.push_back(static_cast<std::uint8_t>(v >> 8));
    row.push_back(static_cast<std::uint8_t>(v));
  }
  const auto n = static_cast<std::uint16_t>(row.size());
  // A stored block gives its length and then the inverted length, both with the low byte first.
  // For two 8-bit pixels the row is 7 bytes, so they are 07 00 and F8 FF. The length has 16 bits,
  // which limits the row to 65535 bytes.
  Bytes z{0x78, 0x01, 0x01, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
          static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)};
  z.insert(z.end(), row.begin(), row.end());
  // Adler-32 over the unpacked row, filter byte included. zlib wants it after the data with the
  // high byte first, unlike the block length.
  std::uint32_t s1 = 1, s2 = 0;
  for (std::uint8_t v : row) s1 = (s1 + v) % 65521, s2 = (s2 + s1) % 65521;
  put_be32(z, s2 << 16 | s1);
  add(png_chunk("IDAT", z));
  add(png_chunk("IEND", {}));
  return png;
}

}  // namespace

TEST(Picture, PngColoursAsStoredWhateverTheGamma) {
  // A Mac-made picture (gamma 1/1.8) or a 16-bit one is shown with the
  // colours it stores, as other programs show it, not lightened to sRGB.
  const std::vector<std::uint16_t> stored{203, 18, 54, 128, 0, 255};
  const Bytes want{203, 18, 54, 255, 128, 0, 255, 255};
  std::vector<std::uint16_t> deep;
  // Multiplying by 257 repeats the byte in both halves, 203 becoming 0xCBCB, so reducing to 8 bits
  // gives 203 whether by taking the high byte or by scaling.
  for (std::uint16_t v : stored) deep.push_back(static_cast<std::uint16_t>(v * 257));
  for (int depth : {8, 16})
    for (std::optional<std::uint32_t> gamma : {std::optional<std::uint32_t>{}, std::optional<std::uint32_t>{55555},
                                               std::optional<std::uint32_t>{45455},
                                               std::optional<std::uint32_t>{100000}}) {
      const Bytes png = raw_png(depth, depth == 16 ? deep : stored, gamma);
      const auto back = pic::decode(png);
      ASSERT_TRUE(back) << depth << " bit, gamma " << gamma.value_or(0);
      EXPECT_EQ(back->rgba, want) << depth << " bit, gamma " << gamma.value_or(0);
    }
  // A gAMA chunk whose length runs past the end is refused, not read past.
  Bytes cut = raw_png(8, stored, 55555);
  // Raises the gAMA length from 4 to 255 in a file of only 91 bytes.
  cut[8 + 25 + 3] = 0xFF;
  EXPECT_FALSE(pic::decode(cut));
}
