/*
 * Turns PNG, JPEG, GIF, WebP, TIFF and BMP bytes into straight-alpha RGBA pixels, writes such
 * pixels back as PNG or JPEG, and shrinks them. The leading bytes alone pick the format; decode
 * and read_size then switch to that format's functions, which run on a third-party library or, for
 * BMP, on code written out here. A decoder reads the stated width and height first, has blank
 * compare them with the limits and allocate a zeroed picture, and only then fills it with pixels.
 * Failures come back as error values, with library handles released on the way out. Apart from the
 * logger no state lasts between calls.
 */
#include "shared/platform/picture.hpp"

// [SECTION] common
// [SECTION] PNG
// [SECTION] JPEG
// [SECTION] GIF
// [SECTION] WebP
// [SECTION] TIFF
// [SECTION] BMP
// [SECTION] entry points
// [SECTION] shrinking

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cmath>

#include <gif_lib.h>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include "shared/platform/log.hpp"

namespace platform::picture {
namespace {

// ---------------------------------------------------------------------------
// [SECTION] common
// ---------------------------------------------------------------------------

using Bytes = std::vector<std::uint8_t>;

// These texts go into the returned errors; the precise reason for damage goes to the debug log
// through damaged.
constexpr const char* kDamaged = "The picture is damaged.";
constexpr const char* kTooLarge = "The picture is too large.";
constexpr const char* kUnsupported = "The picture's format is not supported.";

auto logger() {
  // Created on first use rather than at program start, so it does not depend on the order in which
  // globals are initialised.
  static auto l = log::get("platform::picture");
  return l;
}

// Logs the exact reason and returns the general message. The text in `why` is used before this
// returns, so callers may pass a buffer from a struct that is about to go out of scope.
std::unexpected<Error> damaged(const char* why) {
  logger()->debug("refused: {}", why);
  return fail(ErrorKind::Damaged, kDamaged);
}

// Zero sides count as damage, too many pixels as too large. Must run before arithmetic that relies
// on w * h being small.
Result<void> check_size(std::uint64_t w, std::uint64_t h, const Limits& limits) {
  if (w == 0 || h == 0) return damaged("zero size");
  // Dividing first keeps the product within 32 bits: for 65536 x 65536 the quotient is 65535, so
  // the width is refused without multiplying. The test above has already ruled out dividing by
  // zero.
  if (w > 0xffffffffull / h || w * h > limits.max_pixels) return fail(ErrorKind::TooLarge, kTooLarge);
  return {};
}

// Allocates the pixels only after the size passed the limit.
Result<Image> blank(std::uint64_t w, std::uint64_t h, const Limits& limits) {
  if (auto ok = check_size(w, h, limits); !ok) return std::unexpected(ok.error());
  Image img;
  img.width = static_cast<std::uint32_t>(w);
  img.height = static_cast<std::uint32_t>(h);
  try {
    // Zero bytes mean transparent black. The GIF, BMP run-length and WebP animation paths depend
    // on this, because they leave pixels untouched where the file draws nothing.
    img.rgba.assign(static_cast<std::size_t>(w * h * 4), 0);
  } catch (const std::bad_alloc&) {
    return fail(ErrorKind::TooLarge, kTooLarge);
  }
  return img;
}

// The little-endian readers check no bounds; the caller must know that two or four bytes are
// there. They assemble bytes by hand, so neither alignment nor the byte order of the machine
// matters.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
  // Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more shifted by
  // 24 would not fit a signed int.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// ---------------------------------------------------------------------------
// [SECTION] PNG
// ---------------------------------------------------------------------------
// libpng's simplified interface keeps its longjmp inside the library.

std::uint32_t be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Hands `visit` each chunk of a PNG from the first, its type and where it
// starts and ends in the bytes, until `visit` says it is done; false where a
// chunk says it is longer than what is left of them.
template <typename Visit>
bool walk_png_chunks(std::span<const std::uint8_t> b, Visit visit) {
  // Starts behind the 8-byte signature. A chunk takes 12 bytes besides its data: length, type and
  // checksum, four each.
  for (std::size_t at = 8; at + 12 <= b.size();) {
    const std::uint32_t len = be32(&b[at]);
    // The loop condition guarantees that the subtraction cannot wrap. Comparing with the
    // remainder, rather than adding len to the position, also avoids overflow for huge lengths.
    if (len > b.size() - at - 12) return false;
    // For a header chunk at 8 with 13 data bytes, end is 8 + 12 + 13 = 33, where the next chunk
    // starts.
    const std::size_t end = at + 12 + std::size_t{len};
    if (visit(std::string_view(reinterpret_cast<const char*>(&b[at + 4]), 4), at, end)) return true;
    at = end;
  }
  // Running out of chunks also counts as true, so this result does not prove that an end chunk
  // exists; png_decode looks for that separately.
  return true;
}

// Whether every chunk up to the end chunk lies within the bytes. libpng
// allocates what a text chunk's length says before it reads the chunk: a
// file of a few hundred bytes could ask for two gigabytes.
bool png_chunks_fit(std::span<const std::uint8_t> b) {
  // Stops at the end chunk, so bytes appended after it are not examined.
  return walk_png_chunks(b, [](std::string_view type, std::size_t, std::size_t) { return type == "IEND"; });
}

// Reads the header only and allocates no pixels, hence no limits. The chunk check has to come
// before libpng sees the bytes.
Result<Size> png_size(std::span<const std::uint8_t> bytes) {
  if (!png_chunks_fit(bytes)) return damaged("a PNG chunk runs past the end of the file");
  png_image image;
  // libpng's simplified interface demands a zeroed struct with the version set before the first
  // call. Once the begin call has succeeded, the image owns memory that png_image_free must
  // release.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return damaged(image.message);
  Size s{image.width, image.height};
  png_image_free(&image);
  return s;
}

// The file's bytes without its gAMA chunk, or nothing when it has none before
// its pixels. Other programs show a PNG's stored colours as they are, where
// libpng's simplified reader converts them to sRGB from the file's gamma: a
// Mac gamma of 1.8 would come out lighter.
std::optional<Bytes> without_gamma(std::span<const std::uint8_t> b) {
  std::optional<Bytes> out;
  walk_png_chunks(b, [&](std::string_view type, std::size_t at, std::size_t end) {
    if (type == "gAMA") {
      // Joins what lies before the chunk to what lies after it. The other chunks keep their own
      // checksums, so nothing needs recalculating. The copy is made only when the chunk is found.
      out.emplace(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(at));
      out->insert(out->end(), b.begin() + static_cast<std::ptrdiff_t>(end), b.end());
      return true;
    }
    // The search ends at the first pixel data, which spares a walk over the rest of a large file.
    return type == "IDAT" || type == "IEND";
  });
  return out;
}

Result<Image> png_decode(std::span<const std::uint8_t> bytes, const Limits& limits) {
  // libpng stops after the pixel data; a file cut off after it would pass.
  static constexpr std::uint8_t kEnd[] = {'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
  // Searches for the type and checksum of the end chunk, which are constant because that chunk has
  // no data.
  if (std::search(bytes.begin(), bytes.end(), std::begin(kEnd), std::end(kEnd)) == bytes.end())
    return damaged("PNG without its end chunk");
  if (!png_chunks_fit(bytes)) return damaged("a PNG chunk runs past the end of the file");
  // `plain` owns the bytes that the span is pointed at next, and libpng keeps reading from them
  // until the finish call. It must therefore live as long as `image` is in use.
  const std::optional<Bytes> plain = without_gamma(bytes);
  if (plain) bytes = *plain;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return damaged(image.message);
  // Only the header has been read here, so an oversized picture is refused before its pixels cost
  // memory. The libpng state still has to be freed on that path.
  auto img = blank(image.width, image.height, limits);
  if (!img) {
    png_image_free(&image);
    return img;
  }
  // Four bytes per pixel, matching the buffer from blank. The format must be set between the begin
  // and the finish call; the row stride of 0 passed below means tightly packed rows.
  image.format = PNG_FORMAT_RGBA;
  // 16-bit samples are stored as sRGB too, not linear as libpng would take them.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  if (!png_image_finish_read(&image, nullptr, img->rgba.data(), 0, nullptr)) {
    std::string why = image.message;
    png_image_free(&image);
    return damaged(why.c_str());
  }
  return img;
}

}  // namespace

// Accepts only a picture whose buffer is exactly width * height * 4 bytes, because libpng is given
// no buffer length and would read whatever the dimensions imply.
Result<std::vector<std::uint8_t>> encode_png(const Image& img) {
  if (img.width == 0 || img.height == 0 || img.rgba.size() != std::size_t{img.width} * img.height * 4)
    return fail(ErrorKind::Invalid, "The picture has no pixels.");
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = img.width;
  image.height = img.height;
  image.format = PNG_FORMAT_RGBA;
  // Two calls: with a null buffer libpng only reports the size needed, then the second call writes
  // into a buffer of that size. `size` is updated again by the second call, and the final resize
  // cuts the result to it.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, img.rgba.data(), 0, nullptr))
    return fail(ErrorKind::Io, "The picture could not be written.");
  Bytes out;
  try {
    out.resize(size);
  } catch (const std::bad_alloc&) {
    return fail(ErrorKind::TooLarge, kTooLarge);
  }
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, img.rgba.data(), 0, nullptr))
    return fail(ErrorKind::Io, "The picture could not be written.");
  out.resize(size);
  return out;
}

namespace {

// ---------------------------------------------------------------------------
// [SECTION] JPEG
// ---------------------------------------------------------------------------
// libjpeg reports errors through a callback that must not return; it jumps
// back to the setjmp in the caller. No C++ object lives between the two.

struct JpegErr {
  // Must stay the first member: libjpeg hands back a pointer to this part, and the callbacks cast
  // it to the whole JpegErr.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  // Set by jpeg_note when the data ends early. libjpeg carries on after that warning, so the
  // decoding code has to look at this flag itself.
  bool truncated = false;
  // Filled by jpeg_fail before it jumps, so the text is still there after the libjpeg object has
  // been destroyed. Empty when a failure did not come from libjpeg.
  char message[JMSG_LENGTH_MAX];
};

// Formats the message while cinfo still holds the error's code and parameters, then leaves
// libjpeg.
void jpeg_fail(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErr*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  // The function that called setjmp must still be running when this jumps. That is why jpeg_open,
  // jpeg_pixels and jpeg_compress each set `jump` anew: the target set in jpeg_open is dead as
  // soon as it returns.
  std::longjmp(err->jump, 1);
}

// Negative levels are warnings, the others trace output. Warnings other than the early end are
// ignored, so slightly faulty files still decode.
void jpeg_note(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<JpegErr*>(cinfo->err);
  // libjpeg pads a cut-off file with grey and calls it a warning; we refuse.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

// Replaces the default handler, which prints to stderr.
void jpeg_quiet(j_common_ptr) {}

JpegErr* jpeg_errors(JpegErr& err) {
  // Fills in all the default handlers, so the replacements below have to come after it.
  jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_fail;
  err.mgr.emit_message = jpeg_note;
  err.mgr.output_message = jpeg_quiet;
  err.message[0] = 0;
  return &err;
}

// Reads the header; on success cinfo is ready for decompression.
bool jpeg_open(jpeg_decompress_struct& cinfo, JpegErr& err, std::span<const std::uint8_t> bytes) {
  // The error manager must be in place before the create call, which may already report through
  // it. The caller destroys cinfo whether this returns true or false.
  cinfo.err = &jpeg_errors(err)->mgr;
  jpeg_create_decompress(&cinfo);
  if (setjmp(err.jump)) return false;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  return jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
}

Result<Size> jpeg_size(std::span<const std::uint8_t> bytes) {
  jpeg_decompress_struct cinfo;
  JpegErr err;
  bool ok = jpeg_open(cinfo, err, bytes);
  // Copied before the destroy call; the values are used only if the header was read.
  Size s{cinfo.image_width, cinfo.image_height};
  jpeg_destroy_decompress(&cinfo);
  if (!ok) return damaged(err.message);
  return s;
}

// Decodes into img (already sized); false on failure. CMYK pictures (as
// Adobe writes them, inverted) are converted here.
bool jpeg_pixels(jpeg_decompress_struct& cinfo, JpegErr& err, Image& img, std::uint8_t* row_cmyk) {
  // Takes over as jump target from jpeg_open. Only plain values live in this frame, because a
  // longjmp would skip destructors; the picture and the row buffer belong to the caller.
  if (setjmp(err.jump)) return false;
  // libjpeg turns YCCK into CMYK but converts neither to RGB, so these two take the manual route
  // below. For the rest it writes RGBA directly, with alpha at 255. The output colour space has to
  // be chosen before decompression starts.
  bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  // The rows are written through raw pointers sized from img, so a different output size must stop
  // here.
  if (cinfo.output_width != img.width || cinfo.output_height != img.height) return false;
  while (cinfo.output_scanline < cinfo.output_height) {
    std::uint8_t* row = img.rgba.data() + std::size_t{cinfo.output_scanline} * img.width * 4;
    // CMYK needs a detour because its four bytes are inks, not colours. `row_cmyk` must hold
    // img.width * 4 bytes.
    JSAMPROW rows[1] = {cmyk ? row_cmyk : row};
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) return false;
    if (cmyk) {
      bool inverted = cinfo.saw_Adobe_marker;
      for (std::uint32_t x = 0; x < img.width; ++x) {
        int c = row_cmyk[x * 4], m = row_cmyk[x * 4 + 1], y = row_cmyk[x * 4 + 2], k = row_cmyk[x * 4 + 3];
        // After this step, whichever way the file stores it, 255 means no ink. The product then
        // gives the light left by ink and black together: c = 200 and k = 128 give 200 * 128 / 255
        // = 100 for red.
        if (!inverted) {
          c = 255 - c;
          m = 255 - m;
          y = 255 - y;
          k = 255 - k;
        }
        row[x * 4] = static_cast<std::uint8_t>(c * k / 255);
        row[x * 4 + 1] = static_cast<std::uint8_t>(m * k / 255);
        row[x * 4 + 2] = static_cast<std::uint8_t>(y * k / 255);
        row[x * 4 + 3] = 255;
      }
    }
    // Checked after each row, so a cut-off file ends at the first padded row instead of running
    // through the rest of the picture.
    if (err.truncated) return false;
  }
  // This reads on to the end marker and can itself raise the early-end warning, hence the second
  // look at the flag in the return.
  jpeg_finish_decompress(&cinfo);
  return !err.truncated;
}

Result<Image> jpeg_decode(std::span<const std::uint8_t> bytes, const Limits& limits) {
  jpeg_decompress_struct cinfo;
  JpegErr err;
  if (!jpeg_open(cinfo, err, bytes)) {
    jpeg_destroy_decompress(&cinfo);
    return damaged(err.message);
  }
  auto img = blank(cinfo.image_width, cinfo.image_height, limits);
  if (!img) {
    jpeg_destroy_decompress(&cinfo);
    return img;
  }
  // libjpeg's own buffers (progressive coefficients) stay within the limit too.
  cinfo.mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(limits.max_pixels * 4, 0x7fffffff));
  // Held here and not in jpeg_pixels, where a jump out of libjpeg would pass over its destructor.
  // Allocated for every JPEG, though only CMYK pictures write to it.
  Bytes row_cmyk(std::size_t{img->width} * 4);
  bool ok = jpeg_pixels(cinfo, err, *img, row_cmyk.data());
  jpeg_destroy_decompress(&cinfo);
  if (!ok) return damaged(err.truncated ? "cut off" : err.message);
  return img;
}

struct JpegOut {
  // Null data and zero size make jpeg_mem_dest allocate the output itself and enlarge it as
  // needed.
  unsigned char* data = nullptr;
  unsigned long size = 0;
};

// Alpha is dropped, not blended: the colour bytes of transparent pixels go into the file as they
// are. The caller must have checked that the pixel buffer matches the dimensions.
bool jpeg_compress(const Image& img, int quality, JpegOut& out, JpegErr& err) {
  jpeg_compress_struct cinfo;
  cinfo.err = &jpeg_errors(err)->mgr;
  jpeg_create_compress(&cinfo);
  // From here on a libjpeg error lands in this branch, which releases the compressor before
  // reporting failure.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_mem_dest(&cinfo, &out.data, &out.size);
  cinfo.image_width = img.width;
  cinfo.image_height = img.height;
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_RGBA;
  // The defaults depend on the input colour space and overwrite the quality tables, so the order
  // is colour space, defaults, quality, start.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg's row type is not const although it only reads the rows. Each write call advances
    // next_scanline, which moves the loop on.
    JSAMPROW rows[1] = {const_cast<std::uint8_t*>(img.rgba.data()) + std::size_t{cinfo.next_scanline} * img.width * 4};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_jpeg(const Image& img, int quality) {
  if (img.width == 0 || img.height == 0 || img.rgba.size() != std::size_t{img.width} * img.height * 4)
    return fail(ErrorKind::Invalid, "The picture has no pixels.");
  // A JPEG side has a fixed upper bound in libjpeg; testing it here gives the caller a too-large
  // error instead of a general write failure.
  if (img.width > JPEG_MAX_DIMENSION || img.height > JPEG_MAX_DIMENSION)
    return fail(ErrorKind::TooLarge, kTooLarge);
  JpegOut out;
  JpegErr err;
  // Out-of-range qualities are pulled in rather than refused: 0 becomes 1 and 150 becomes 100.
  bool ok = jpeg_compress(img, std::clamp(quality, 1, 100), out, err);
  Bytes bytes;
  try {
    if (ok) bytes.assign(out.data, out.data + out.size);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // libjpeg allocated this buffer with malloc, so it takes free rather than delete. It comes after
  // the copy and also runs when the copy failed for lack of memory.
  std::free(out.data);
  if (!ok) return fail(ErrorKind::Io, "The picture could not be written.");
  return bytes;
}

namespace {

// ---------------------------------------------------------------------------
// [SECTION] GIF
// ---------------------------------------------------------------------------
// Read record by record (not DGifSlurp) so that no frame buffer is
// allocated before its size has been checked.

struct GifSource {
  // Borrowed, not copied: the caller's bytes must outlive the GIF handle.
  std::span<const std::uint8_t> bytes;
  // Never passes bytes.size(), since gif_read advances it only by what it copied. The subtraction
  // there relies on this.
  std::size_t at = 0;
};

// At the end of the data it copies fewer bytes than asked, down to 0. giflib takes a short read as
// an error, which is how cut-off files are noticed.
int gif_read(GifFileType* gif, GifByteType* buf, int len) {
  auto* src = static_cast<GifSource*>(gif->UserData);
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(len), src->bytes.size() - src->at);
  std::memcpy(buf, src->bytes.data() + src->at, n);
  src->at += n;
  return static_cast<int>(n);
}

// Closes the handle on every way out of the function, including the many early returns in
// gif_decode. A null handle from a failed open is skipped.
struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int err;
    if (gif) DGifCloseFile(gif, &err);
  }
};

Result<Size> gif_size(std::span<const std::uint8_t> bytes) {
  GifSource src{bytes};
  int err = 0;
  GifCloser g{DGifOpen(&src, gif_read, &err)};
  if (!g.gif) return damaged("GIF header");
  // The size of the whole canvas, not of the first frame, and so the same size that gif_decode
  // returns.
  return Size{static_cast<std::uint32_t>(g.gif->SWidth), static_cast<std::uint32_t>(g.gif->SHeight)};
}

// Walks the records until the first frame, noting a transparent colour on the way, and draws that
// frame onto a transparent canvas. Errors return at once, so a half-drawn picture is never handed
// out.
Result<Image> gif_decode(std::span<const std::uint8_t> bytes, const Limits& limits) {
  GifSource src{bytes};
  int err = 0;
  GifCloser g{DGifOpen(&src, gif_read, &err)};
  if (!g.gif) return damaged("GIF header");
  GifFileType* gif = g.gif;
  auto img = blank(static_cast<std::uint32_t>(gif->SWidth), static_cast<std::uint32_t>(gif->SHeight), limits);
  if (!img) return img;
  // No pixel index is negative, so -1 means that nothing is transparent.
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return damaged("GIF record");
    if (type == TERMINATE_RECORD_TYPE) return damaged("GIF without a frame");
    if (type == EXTENSION_RECORD_TYPE) {
      int code;
      GifByteType* ext;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return damaged("GIF extension");
      // ext[0] is the block's length, the low bit of ext[1] says whether a transparent colour
      // exists, and ext[4] is its index. A block of 4, 1, 10, 0, 5 makes index 5 transparent. The
      // length is tested first so that ext[4] is really part of the block.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4 && (ext[1] & 1)) transparent = ext[4];
      // The remaining sub-blocks have to be read even though they are not used; otherwise the next
      // record type would be read from the middle of this extension. giflib sets ext to null after
      // the last one.
      while (ext) {
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return damaged("GIF extension");
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return damaged("GIF frame");
    const GifImageDesc& d = gif->Image;
    // A frame's own colour table takes precedence over the one shared by the file.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || d.Width <= 0 || d.Height <= 0) return damaged("GIF frame without colours");
    // A frame may not be larger than the limit either, even if clipped.
    if (auto ok = check_size(static_cast<std::uint64_t>(d.Width), static_cast<std::uint64_t>(d.Height), limits); !ok)
      return std::unexpected(ok.error());
    // One colour index per pixel of the frame. The row is decoded at full frame width even if part
    // of it falls outside the canvas, because the compressed data can only be read in sequence.
    Bytes line(static_cast<std::size_t>(d.Width));
    // Places one decoded row on the canvas, skipping what lies outside it. Here y counts within
    // the frame.
    auto put_row = [&](int y) {
      int cy = d.Top + y;
      if (cy < 0 || cy >= gif->SHeight) return;
      for (int x = 0; x < d.Width; ++x) {
        int cx = d.Left + x;
        if (cx < 0 || cx >= gif->SWidth) continue;
        int index = line[static_cast<std::size_t>(x)];
        // Both cases leave the pixel as blank made it, transparent. The range test must come
        // before the table is read.
        if (index == transparent || index >= map->ColorCount) continue;
        std::uint8_t* px = img->rgba.data() + (std::size_t(cy) * img->width + std::size_t(cx)) * 4;
        px[0] = map->Colors[index].Red;
        px[1] = map->Colors[index].Green;
        px[2] = map->Colors[index].Blue;
        px[3] = 255;
      }
    };
    // Interlaced rows arrive in four passes. With a height of 10 the order is 0, 8, then 4, then
    // 2, 6, then 1, 3, 5, 7, 9. Each decoded line therefore goes to row y and not to the next row
    // down.
    if (d.Interlace) {
      static constexpr int kStart[] = {0, 4, 2, 1};
      static constexpr int kStep[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < d.Height; y += kStep[pass]) {
          if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return damaged("GIF pixels");
          put_row(y);
        }
    } else {
      for (int y = 0; y < d.Height; ++y) {
        if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return damaged("GIF pixels");
        put_row(y);
      }
    }
    return img;  // the first frame only
  }
}

// ---------------------------------------------------------------------------
// [SECTION] WebP
// ---------------------------------------------------------------------------

Result<Size> webp_size(std::span<const std::uint8_t> bytes) {
  // Parses the header only. For an animation this is the canvas size, which webp_first_frame uses
  // too.
  WebPBitstreamFeatures f;
  if (WebPGetFeatures(bytes.data(), bytes.size(), &f) != VP8_STATUS_OK) return damaged("WebP header");
  return Size{static_cast<std::uint32_t>(f.width), static_cast<std::uint32_t>(f.height)};
}

// Owns the demuxer and its iterator. The iterator refers to the demuxer, so it is released first,
// and only if a frame was actually fetched.
struct Demux {
  WebPDemuxer* demux = nullptr;
  WebPIterator it{};
  bool has_frame = false;
  ~Demux() {
    if (has_frame) WebPDemuxReleaseIterator(&it);
    if (demux) WebPDemuxDelete(demux);
  }
};

// An animation: its first frame placed on a transparent canvas.
Result<Image> webp_first_frame(std::span<const std::uint8_t> bytes, const Limits& limits) {
  // Points at the caller's bytes without copying them; the demuxer and the frame fragment refer to
  // them as well.
  WebPData data{bytes.data(), bytes.size()};
  Demux d;
  WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
  d.demux = WebPDemuxPartial(&data, &state);
  // A cut-off animation would still give its first frame; refuse it whole.
  if (!d.demux || state != WEBP_DEMUX_DONE) return damaged("WebP animation");
  auto img = blank(WebPDemuxGetI(d.demux, WEBP_FF_CANVAS_WIDTH), WebPDemuxGetI(d.demux, WEBP_FF_CANVAS_HEIGHT), limits);
  if (!img) return img;
  // Frame numbers start at 1 here; 0 would ask for the last frame.
  d.has_frame = WebPDemuxGetFrame(d.demux, 1, &d.it) != 0;
  if (!d.has_frame) return damaged("WebP animation without a frame");
  const WebPIterator& it = d.it;
  // The row copies below do no clipping, so the whole frame has to lie within the canvas. The sums
  // are made in 64 bits so that they cannot wrap.
  if (it.width <= 0 || it.height <= 0 || it.x_offset < 0 || it.y_offset < 0 ||
      std::uint64_t(it.x_offset) + it.width > img->width || std::uint64_t(it.y_offset) + it.height > img->height)
    return damaged("WebP frame outside its canvas");
  Bytes frame(std::size_t(it.width) * it.height * 4);
  if (!WebPDecodeRGBAInto(it.fragment.bytes, it.fragment.size, frame.data(), frame.size(), it.width * 4))
    return damaged("WebP frame data");
  // Copies row by row because frame and canvas differ in width. On a canvas 100 wide, a frame at
  // offset 10, 2 starts at pixel 2 * 100 + 10 = 210, byte 840. Alpha is copied along; on an empty
  // canvas that equals blending.
  for (int y = 0; y < it.height; ++y)
    std::memcpy(img->rgba.data() + ((std::size_t(it.y_offset) + y) * img->width + it.x_offset) * 4,
                frame.data() + std::size_t(y) * it.width * 4, std::size_t(it.width) * 4);
  return img;
}

// The size field in the header leaves out the first 8 bytes: a complete file of 1000 bytes states
// 992. Surplus bytes after the stated end are accepted.
Result<Image> webp_decode(std::span<const std::uint8_t> bytes, const Limits& limits) {
  // The RIFF header says how long the file is; libwebp would make do with
  // less for some layouts.
  if (bytes.size() < 12 || std::uint64_t{le32(bytes.data() + 4)} + 8 > bytes.size()) return damaged("WebP cut off");
  WebPBitstreamFeatures f;
  if (WebPGetFeatures(bytes.data(), bytes.size(), &f) != VP8_STATUS_OK) return damaged("WebP header");
  // libwebp's simple decoding call refuses animations, so they have to branch off before it.
  if (f.has_animation) return webp_first_frame(bytes, limits);
  auto img = blank(static_cast<std::uint32_t>(f.width), static_cast<std::uint32_t>(f.height), limits);
  if (!img) return img;
  if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), img->rgba.data(), img->rgba.size(),
                          static_cast<int>(img->width * 4)))
    return damaged("WebP data");
  return img;
}

// ---------------------------------------------------------------------------
// [SECTION] TIFF
// ---------------------------------------------------------------------------

struct TiffSource {
  std::span<const std::uint8_t> bytes;
  // Unlike the GIF reader's position, this one can lie past the end, since tiff_seek does not
  // limit it. tiff_read tests for that before it subtracts.
  toff_t at = 0;
};

tmsize_t tiff_read(thandle_t h, void* buf, tmsize_t len) {
  auto* s = static_cast<TiffSource*>(h);
  if (len <= 0 || s->at >= s->bytes.size()) return 0;
  auto n = std::min<std::uint64_t>(static_cast<std::uint64_t>(len), s->bytes.size() - s->at);
  std::memcpy(buf, s->bytes.data() + s->at, n);
  s->at += n;
  return static_cast<tmsize_t>(n);
}
// The file is opened for reading only; returning 0 reports that nothing was written.
tmsize_t tiff_write(thandle_t, void*, tmsize_t) { return 0; }
toff_t tiff_seek(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<TiffSource*>(h);
  // The offset is unsigned, so a backward seek arrives as a huge number and wraps round to the
  // right place: size 100 with an offset of -10 gives 90.
  std::uint64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->at : s->bytes.size();
  s->at = base + off;
  return s->at;
}
// Nothing to close, as the bytes belong to the caller.
int tiff_close(thandle_t) { return 0; }
toff_t tiff_size(thandle_t h) { return static_cast<TiffSource*>(h)->bytes.size(); }
// 0 tells libtiff that mapping is not available, which leaves it with tiff_read.
int tiff_map(thandle_t, void**, toff_t*) { return 0; }
void tiff_unmap(thandle_t, void*, toff_t) {}

// Returning 1 marks the message as handled, so libtiff does not pass it on to its global handlers.
int tiff_quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Frees the TIFF before its options. The TIFF keeps a pointer to the TiffSource, so callers
// declare the source first, which makes it the last to be destroyed.
struct TiffHandle {
  TIFF* tif = nullptr;
  TIFFOpenOptions* opts = nullptr;
  ~TiffHandle() {
    if (tif) TIFFClose(tif);
    if (opts) TIFFOpenOptionsFree(opts);
  }
};

bool tiff_open(TiffHandle& h, TiffSource& src, const Limits& limits) {
  // Options belong to this one handle, so other users of libtiff in the process keep their own
  // handlers. On failure the caller's TiffHandle cleans up whatever was created.
  h.opts = TIFFOpenOptionsAlloc();
  if (!h.opts) return false;
  TIFFOpenOptionsSetErrorHandlerExtR(h.opts, tiff_quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(h.opts, tiff_quiet, nullptr);
  // libtiff's own buffers (strips, tiles) stay within the picture limit; a
  // floor keeps tiny limits from refusing its bookkeeping.
  TIFFOpenOptionsSetMaxSingleMemAlloc(
      h.opts, static_cast<tmsize_t>(std::max<std::uint64_t>(limits.max_pixels * 4, 16u << 20)));
  // "m": never map, read through our callbacks only.
  h.tif = TIFFClientOpenExt("memory", "rm", &src, tiff_read, tiff_write, tiff_seek, tiff_close, tiff_size,
                            tiff_map, tiff_unmap, h.opts);
  return h.tif != nullptr;
}

Result<Size> tiff_size_of(std::span<const std::uint8_t> bytes) {
  TiffSource src{bytes};
  TiffHandle h;
  // No limits are passed in for a size query, so the default ones bound libtiff's memory here.
  if (!tiff_open(h, src, Limits{})) return damaged("TIFF header");
  std::uint32_t w = 0, hgt = 0;
  if (!TIFFGetField(h.tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(h.tif, TIFFTAG_IMAGELENGTH, &hgt))
    return damaged("TIFF size");
  return Size{w, hgt};
}

Result<Image> tiff_decode(std::span<const std::uint8_t> bytes, const Limits& limits) {
  TiffSource src{bytes};
  TiffHandle h;
  if (!tiff_open(h, src, limits)) return damaged("TIFF header");
  std::uint32_t w = 0, hgt = 0;
  if (!TIFFGetField(h.tif, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(h.tif, TIFFTAG_IMAGELENGTH, &hgt))
    return damaged("TIFF size");
  auto img = blank(w, hgt, limits);
  if (!img) return img;
  // TIFFRGBAImageOK writes its reason here and expects 1024 bytes. The reason is not passed on; a
  // layout that libtiff cannot convert is reported as unsupported, not as damaged.
  char why[1024] = "";
  if (!TIFFRGBAImageOK(h.tif, why)) return fail(ErrorKind::Unsupported, kUnsupported);
  // One packed 32-bit value per pixel. blank has already accepted this size.
  std::vector<std::uint32_t> raster(std::size_t{w} * hgt);
  // Asks for the top row first, like the other decoders. The final 1 makes libtiff stop at the
  // first read error instead of returning a partly filled raster.
  if (!TIFFReadRGBAImageOriented(h.tif, w, hgt, raster.data(), ORIENTATION_TOPLEFT, 1))
    return damaged("TIFF pixels");
  // libtiff's RGBA interface hands out premultiplied alpha, whatever the
  // file holds; we hand out straight alpha.
  std::uint16_t extra_count = 0;
  std::uint16_t* extra = nullptr;
  // An extra channel of unspecified meaning is excluded, so its colours pass through unchanged.
  bool associated = TIFFGetField(h.tif, TIFFTAG_EXTRASAMPLES, &extra_count, &extra) && extra_count > 0 &&
                    extra[0] != EXTRASAMPLE_UNSPECIFIED;
  for (std::size_t i = 0; i < raster.size(); ++i) {
    std::uint32_t p = raster[i];
    std::uint8_t* out = img->rgba.data() + i * 4;
    std::uint8_t a = static_cast<std::uint8_t>(TIFFGetA(p));
    out[0] = static_cast<std::uint8_t>(TIFFGetR(p));
    out[1] = static_cast<std::uint8_t>(TIFFGetG(p));
    out[2] = static_cast<std::uint8_t>(TIFFGetB(p));
    out[3] = a;
    // Divides the alpha back out with rounding: colour 64 at alpha 128 becomes (64 * 255 + 64) /
    // 128 = 128. Alpha 0 would divide by zero and 255 changes nothing, so both are skipped. The
    // cap handles colours larger than their alpha, such as 200 at alpha 100, which would give 510.
    if (associated && a > 0 && a < 255)
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(std::min(255, (out[c] * 255 + a / 2) / a));
  }
  return img;
}

// ---------------------------------------------------------------------------
// [SECTION] BMP
// ---------------------------------------------------------------------------
// Our own decoder: Windows headers (core, info, v4, v5), 1/4/8-bit palettes,
// 16/24/32-bit pixels with or without bit fields, bottom-up or top-down.
// Run-length compressed 8- and 4-bit files too.

struct BmpInfo {
  // The sides are kept in 64 bits so that negating the lowest 32-bit height cannot overflow.
  std::int64_t width = 0;
  std::int64_t height = 0;  // positive: rows from the bottom
  std::uint32_t header_size = 0;
  std::uint32_t data_offset = 0;
  std::uint16_t bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t colours_used = 0;
  // A mask of 0 means that the file has no such channel.
  std::uint32_t masks[4] = {0, 0, 0, 0};  // r, g, b, a
};

Result<BmpInfo> bmp_header(std::span<const std::uint8_t> b) {
  // 14 bytes of file header plus the 12 of the smallest picture header make 26, which covers every
  // read in the short-header branch.
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return damaged("BMP header");
  BmpInfo info;
  info.data_offset = le32(&b[10]);
  info.header_size = le32(&b[14]);
  // The oldest header has unsigned 16-bit sides, so its rows always run from the bottom. It has no
  // compression field either; the defaults of 0 stay in place.
  if (info.header_size == 12) {
    info.width = le16(&b[18]);
    info.height = le16(&b[20]);
    info.bits = le16(&b[24]);
    return info;
  }
  // Headers longer than 124 bytes are accepted but need only that much present, as the fields read
  // here lie near the start.
  if (info.header_size < 40 || b.size() < 14 + std::size_t{std::min<std::uint32_t>(info.header_size, 124)})
    return damaged("BMP header");
  // Going through a signed 32-bit type keeps the sign: a stored 0xffffffff becomes -1. A negative
  // height means that rows run from the top.
  info.width = static_cast<std::int32_t>(le32(&b[18]));
  info.height = static_cast<std::int32_t>(le32(&b[22]));
  info.bits = le16(&b[28]);
  info.compression = le32(&b[30]);
  info.colours_used = le32(&b[46]);
  if (info.compression == 3 || info.compression == 6) {
    // Masks follow the 40-byte header (inside it for v4 and v5).
    std::size_t at = 14 + 40;
    // The fourth mask, for alpha, is read only where the compression value or a header of 56 bytes
    // or more provides it. With three masks the file must reach byte 54 + 12 = 66.
    std::size_t n = info.compression == 6 || info.header_size >= 56 ? 4 : 3;
    if (b.size() < at + n * 4) return damaged("BMP masks");
    for (std::size_t i = 0; i < n; ++i) info.masks[i] = le32(&b[at + i * 4]);
  }
  return info;
}

Result<Size> bmp_size(std::span<const std::uint8_t> bytes) {
  auto info = bmp_header(bytes);
  if (!info) return std::unexpected(info.error());
  if (info->width <= 0 || info->height == 0) return damaged("BMP size");
  // The sign gives only the row order, so it is removed from the reported size.
  return Size{static_cast<std::uint32_t>(info->width),
              static_cast<std::uint32_t>(info->height < 0 ? -info->height : info->height)};
}

// Value of a bit field scaled to 0..255.
std::uint8_t field(std::uint32_t pixel, std::uint32_t mask) {
  // Has to return early: counting the trailing zeros of 0 is undefined, and the division below
  // would be by zero.
  if (mask == 0) return 0;
  int shift = __builtin_ctz(mask);
  // 64-bit: a field wider than 24 bits would overflow the scaling.
  std::uint64_t max = mask >> shift;
  std::uint64_t v = (pixel & mask) >> shift;
  // Scales with rounding. For mask 0x7c00 the shift is 10 and max is 31, so a field of 16 gives
  // (16 * 255 + 15) / 31 = 132, and 31 gives 255.
  return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

// Run-length data (8 or 4 bits per index), rows from the bottom. Pixels the
// runs skip stay transparent. False when the data ends before its end mark.
bool bmp_runs(std::span<const std::uint8_t> d, int bits, const std::vector<std::array<std::uint8_t, 3>>& palette,
              Image& img) {
  std::uint64_t x = 0, y = 0;  // y counts from the bottom row
  // Draws one pixel and moves right. x advances even when the pixel falls outside, so a run that
  // is too long is clipped and does not spill into the next row.
  auto put = [&](std::size_t index) {
    if (x < img.width && y < img.height) {
      // Falls back to the first colour, which requires a palette with at least one entry;
      // bmp_decode refuses an empty one.
      if (index >= palette.size()) index = 0;
      std::uint8_t* p = img.rgba.data() + ((img.height - 1 - y) * std::uint64_t{img.width} + x) * 4;
      p[0] = palette[index][0];
      p[1] = palette[index][1];
      p[2] = palette[index][2];
      p[3] = 255;
    }
    ++x;
  };
  std::size_t i = 0;
  while (i + 1 < d.size()) {
    std::uint8_t count = d[i], value = d[i + 1];
    i += 2;
    // A nonzero first byte is a run. With 8 bits, 3 and 0x07 give index 7 three times; with 4
    // bits, 5 and 0x12 alternate the two halves: 1, 2, 1, 2, 1.
    if (count > 0) {
      for (int k = 0; k < count; ++k)
        put(bits == 8 ? value : (k % 2 == 0 ? value >> 4 : value & 0x0f));
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        break;
      case 1:  // end of picture
        return true;
      case 2:  // move right and up
        if (i + 1 >= d.size()) return false;
        x += d[i];
        y += d[i + 1];
        i += 2;
        break;
      default: {  // `value` indexes given literally, padded to 16 bits
        // For 5 indexes of 4 bits, (5 + 1) / 2 = 3 bytes hold the data and one more pads them, so
        // i moves by 4. The length is checked before the loop reads from it.
        std::size_t bytes = bits == 8 ? value : (value + 1u) / 2;
        if (i + bytes > d.size()) return false;
        for (int k = 0; k < value; ++k)
          put(bits == 8 ? d[i + k] : (k % 2 == 0 ? d[i + k / 2] >> 4 : d[i + k / 2] & 0x0f));
        i += bytes + (bytes & 1);
      }
    }
    // y equal to the height is normal after the last row's end of line, and the end mark is still
    // awaited then.
    if (y > img.height) return true;  // past the top: nothing more can show
  }
  return false;
}

Result<Image> bmp_decode(std::span<const std::uint8_t> b, const Limits& limits) {
  auto parsed = bmp_header(b);
  if (!parsed) return std::unexpected(parsed.error());
  BmpInfo info = *parsed;
  // The lowest 32-bit height has no positive 32-bit counterpart and is refused along with empty
  // sides.
  if (info.width <= 0 || info.height == 0 || info.height == INT32_MIN) return damaged("BMP size");
  bool top_down = info.height < 0;
  std::uint64_t w = static_cast<std::uint64_t>(info.width);
  std::uint64_t h = static_cast<std::uint64_t>(top_down ? -info.height : info.height);
  bool rle = info.compression == 1 || info.compression == 2;
  bool fields = info.compression == 3 || info.compression == 6;
  if (info.compression != 0 && !fields && !rle) return fail(ErrorKind::Unsupported, kUnsupported);
  // Run-length data exists only for rows from the bottom, and each of the two compression values
  // goes with one depth.
  if (rle && (top_down || info.bits != (info.compression == 1 ? 8 : 4))) return damaged("BMP run lengths");
  switch (info.bits) {
    case 1: case 4: case 8: case 24:
      if (fields) return damaged("BMP bit fields with a palette");
      break;
    case 16: case 32:
      break;
    default:
      return damaged("BMP depth");
  }
  // Comes before the size arithmetic: with w * h held within 32 bits, stride * h cannot overflow
  // 64 bits.
  if (auto ok = check_size(w, h, limits); !ok) return std::unexpected(ok.error());
  // Rows are padded to a multiple of 4 bytes. Three pixels of 24 bits are 72 bits, so (72 + 31) /
  // 32 = 3 words or 12 bytes, of which 9 carry pixels.
  std::uint64_t stride = ((w * info.bits + 31) / 32) * 4;
  // Has to precede the next test, whose subtraction would wrap if the offset lay past the end.
  // Run-length data has no size known in advance; bmp_runs checks it as it reads.
  if (info.data_offset > b.size()) return damaged("BMP cut off");
  if (!rle && stride * h > b.size() - info.data_offset) return damaged("BMP cut off");

  // Palette: after the header (and the masks of a 40-byte header).
  std::vector<std::array<std::uint8_t, 3>> palette;
  if (info.bits <= 8) {
    bool core = info.header_size == 12;
    std::size_t entry = core ? 3 : 4;
    std::size_t at = 14 + info.header_size;
    // A count of 0 in the header stands for the full palette of the depth, such as 16 entries for
    // 4 bits.
    std::size_t count = info.colours_used ? info.colours_used : (1u << info.bits);
    count = std::min<std::size_t>(count, 256);
    // The palette may not reach into the pixel data, which also keeps the reads below within the
    // file. With at = 26, 3-byte entries and pixels from 32, only (32 - 26) / 3 = 2 entries
    // remain. If the offset lies before the palette, the count becomes 0.
    if (at + count * entry > info.data_offset) count = (info.data_offset - std::min<std::size_t>(at, info.data_offset)) / entry;
    if (count == 0) return damaged("BMP palette");
    // Entries are stored blue, green, red and are turned round here. The fourth byte of the longer
    // entries is not read.
    for (std::size_t i = 0; i < count; ++i)
      palette.push_back({b[at + i * entry + 2], b[at + i * entry + 1], b[at + i * entry]});
  }
  std::uint32_t masks[4] = {info.masks[0], info.masks[1], info.masks[2], info.masks[3]};
  if (!fields) {
    if (info.bits == 16) {
      // Without masks, 16-bit pixels hold five bits per colour and the top bit is ignored.
      masks[0] = 0x7c00;
      masks[1] = 0x03e0;
      masks[2] = 0x001f;
    } else if (info.bits == 32) {
      masks[0] = 0x00ff0000;
      masks[1] = 0x0000ff00;
      masks[2] = 0x000000ff;
    }
    masks[3] = 0;  // without bit fields the fourth byte is padding
  }

  auto img = blank(w, h, limits);
  if (!img) return img;
  if (rle) {
    if (!bmp_runs(b.subspan(info.data_offset), info.bits, palette, *img)) return damaged("BMP run lengths");
    return img;
  }
  for (std::uint64_t row = 0; row < h; ++row) {
    const std::uint8_t* src = b.data() + info.data_offset + row * stride;
    // Turns the file's row order into top-down order: with three rows from the bottom, the file's
    // row 0 lands in row 2.
    std::uint64_t y = top_down ? row : h - 1 - row;
    std::uint8_t* dst = img->rgba.data() + y * w * 4;
    for (std::uint64_t x = 0; x < w; ++x, dst += 4) {
      if (info.bits <= 8) {
        std::size_t index;
        // The leftmost pixel sits in the highest bits of a byte. With 4 bits, 0x2f holds index 2
        // and then 15; with 1 bit, 0x80 starts with index 1.
        if (info.bits == 8)
          index = src[x];
        else if (info.bits == 4)
          index = (src[x / 2] >> ((1 - x % 2) * 4)) & 0x0f;
        else
          index = (src[x / 8] >> (7 - x % 8)) & 1;
        if (index >= palette.size()) index = 0;  // out of range: first colour
        dst[0] = palette[index][0];
        dst[1] = palette[index][1];
        dst[2] = palette[index][2];
        dst[3] = 255;
      } else if (info.bits == 24) {
        dst[0] = src[x * 3 + 2];
        dst[1] = src[x * 3 + 1];
        dst[2] = src[x * 3];
        dst[3] = 255;
      } else {
        std::uint32_t px = info.bits == 16 ? le16(src + x * 2) : le32(src + x * 4);
        dst[0] = field(px, masks[0]);
        dst[1] = field(px, masks[1]);
        dst[2] = field(px, masks[2]);
        // Without an alpha mask the pixel is opaque; taking field's result of 0 for a missing mask
        // would make the whole picture invisible.
        dst[3] = masks[3] ? field(px, masks[3]) : 255;
      }
    }
  }
  return img;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] entry points
// ---------------------------------------------------------------------------

std::optional<Format> detect(std::span<const std::uint8_t> b) {
  // The length is compared before the bytes, so input shorter than a signature just does not
  // match, and empty input yields no format.
  auto starts = [&](std::string_view magic, std::size_t at = 0) {
    return b.size() >= at + magic.size() && std::memcmp(b.data() + at, magic.data(), magic.size()) == 0;
  };
  if (starts("\x89PNG\r\n\x1a\n")) return Format::Png;
  if (starts("\xff\xd8\xff")) return Format::Jpeg;
  if (starts("GIF87a") || starts("GIF89a")) return Format::Gif;
  if (starts("RIFF") && starts("WEBP", 8)) return Format::WebP;
  if (starts("BM")) return Format::Bmp;
  // The explicit length of 4 is needed because these signatures contain a zero byte, at which a
  // view of a plain literal would end. They cover both byte orders, for classic TIFF and for
  // BigTIFF.
  if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4)) ||
      starts(std::string_view("II+\0", 4)) || starts(std::string_view("MM\0+", 4)))
    return Format::Tiff;
  return std::nullopt;
}

// Reads the size without decoding pixels and without applying the caller's limits, so decode can
// still refuse a picture whose size was returned here.
Result<Size> read_size(std::span<const std::uint8_t> bytes) {
  auto format = detect(bytes);
  if (!format) return fail(ErrorKind::Unsupported, kUnsupported);
  switch (*format) {
    case Format::Png: return png_size(bytes);
    case Format::Jpeg: return jpeg_size(bytes);
    case Format::Gif: return gif_size(bytes);
    case Format::WebP: return webp_size(bytes);
    case Format::Bmp: return bmp_size(bytes);
    case Format::Tiff: return tiff_size_of(bytes);
  }
  return fail(ErrorKind::Unsupported, kUnsupported);
}

// Returns pixels per inch, or nothing when the file states none or gives only an aspect ratio.
// Only PNG and JPEG are examined.
std::optional<Density> read_density(std::span<const std::uint8_t> b) {
  // Does no bounds check; the JPEG branch tests for 20 bytes before it calls this.
  const auto be16 = [&](size_t at) { return static_cast<uint32_t>(b[at] << 8 | b[at + 1]); };
  const auto density = [](double x, double y) -> std::optional<Density> {
    // A density of zero on either axis is treated as not given.
    if (!(x > 0) || !(y > 0)) return std::nullopt;
    return Density{x, y};
  };
  const auto format = detect(b);
  if (format == Format::Png) {
    // Chunks until the pixels start; pHYs must come before them.
    std::optional<Density> found;
    walk_png_chunks(b, [&](std::string_view type, std::size_t at, std::size_t end) {
      // The data is 9 bytes: x and y with four bytes each from at + 8, and the unit at at + 16. A
      // value of 3780 per metre gives 3780 * 0.0254 = 96.012 per inch.
      if (type == "pHYs" && end - at >= 12 + 9) {
        // Per metre, else only an aspect ratio.
        if (b[at + 16] == 1) found = density(be32(&b[at + 8]) * 0.0254, be32(&b[at + 12]) * 0.0254);
        return true;
      }
      return type == "IDAT" || type == "IEND";
    });
    return found;
  }
  if (format == Format::Jpeg) {
    // The JFIF segment, when there is one, is the first after the start.
    if (b.size() < 20 || b[2] != 0xFF || b[3] != 0xE0 || be16(4) < 16) return std::nullopt;
    if (std::string_view(reinterpret_cast<const char*>(&b[6]), 5) != std::string_view("JFIF\0", 5)) return std::nullopt;
    const uint8_t units = b[13];
    const double x = be16(14), y = be16(16);
    if (units == 1) return density(x, y);
    // Unit 2 is per centimetre: 118 becomes 118 * 2.54 = 299.72 per inch.
    if (units == 2) return density(x * 2.54, y * 2.54);
    return std::nullopt;
  }
  return std::nullopt;
}

// The limits hold for every format, because each decoder takes its picture from blank.
Result<Image> decode(std::span<const std::uint8_t> bytes, const Limits& limits) {
  auto format = detect(bytes);
  if (!format) return fail(ErrorKind::Unsupported, kUnsupported);
  // blank handles its own allocation failure. This catches the rest, such as the TIFF raster or a
  // GIF row, and reports them as a picture that is too large.
  try {
    switch (*format) {
      case Format::Png: return png_decode(bytes, limits);
      case Format::Jpeg: return jpeg_decode(bytes, limits);
      case Format::Gif: return gif_decode(bytes, limits);
      case Format::WebP: return webp_decode(bytes, limits);
      case Format::Bmp: return bmp_decode(bytes, limits);
      case Format::Tiff: return tiff_decode(bytes, limits);
    }
  } catch (const std::bad_alloc&) {
    return fail(ErrorKind::TooLarge, kTooLarge);
  }
  return fail(ErrorKind::Unsupported, kUnsupported);
}

// ---------------------------------------------------------------------------
// [SECTION] shrinking
// ---------------------------------------------------------------------------

namespace {

// Area average along one axis: `count` lines of `n` samples (4 channels,
// `step` floats apart) shrink to `m` samples.
struct Weight {
  // The index of the first source sample that contributes to one target sample.
  std::uint32_t first;
  std::vector<float> w;  // weights of source samples first, first+1, ...
};

// Requires 1 <= m <= n. Shrinking 5 samples to 2 gives a scale of 2.5: target 0 covers samples 0
// to 2 with weights 0.4, 0.4 and 0.2, and target 1 covers 2 to 4 with 0.2, 0.4 and 0.4. Each set
// adds up to 1 apart from rounding, so brightness is kept.
std::vector<Weight> weights(std::uint32_t n, std::uint32_t m) {
  std::vector<Weight> out(m);
  double scale = static_cast<double>(n) / m;  // source samples per target sample
  for (std::uint32_t i = 0; i < m; ++i) {
    double lo = i * scale, hi = (i + 1) * scale;
    auto first = static_cast<std::uint32_t>(lo);
    // The bound n - 1 guards against hi landing slightly above n through rounding, which would
    // point past the last sample.
    auto last = std::min<std::uint32_t>(n - 1, static_cast<std::uint32_t>(std::ceil(hi)) - 1);
    out[i].first = first;
    for (std::uint32_t s = first; s <= last; ++s) {
      // The length of the overlap between source sample s and the target's range; partly covered
      // samples at the edges count in proportion.
      double cover = std::min<double>(s + 1, hi) - std::max<double>(s, lo);
      out[i].w.push_back(static_cast<float>(std::max(0.0, cover) / scale));
    }
  }
  return out;
}

}  // namespace

// Only ever shrinks. A max_side of 0, an empty picture or one that already fits comes back
// unchanged.
Image fit_within(Image image, std::uint32_t max_side) {
  if (max_side == 0 || image.width == 0 || image.height == 0) return image;
  // Pixels that do not match the stated size would be read past their end.
  if (image.rgba.size() != std::size_t{image.width} * image.height * 4) return image;
  if (image.width <= max_side && image.height <= max_side) return image;
  // The smaller ratio makes both sides fit and keeps the proportions: 4000 x 3000 with a max_side
  // of 1000 gives 0.25, hence 1000 x 750.
  double s = std::min(static_cast<double>(max_side) / image.width, static_cast<double>(max_side) / image.height);
  // A very thin picture would round to nothing: 5000 x 2 with a max_side of 100 gives a height of
  // 0.04, which is raised to 1.
  auto nw = static_cast<std::uint32_t>(std::max(1.0, std::round(image.width * s)));
  auto nh = static_cast<std::uint32_t>(std::max(1.0, std::round(image.height * s)));
  nw = std::min(nw, image.width);
  nh = std::min(nh, image.height);
  const std::uint32_t w = image.width, h = image.height;
  // Horizontal pass into floats, then vertical pass into bytes.
  auto wx = weights(w, nw);
  // Already narrowed to nw but still h rows high. Keeping floats between the passes means that
  // values are rounded only once, at the end.
  std::vector<float> mid(std::size_t{nw} * h * 4);
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint8_t* src = image.rgba.data() + std::size_t{y} * w * 4;
    float* dst = mid.data() + std::size_t{y} * nw * 4;
    for (std::uint32_t x = 0; x < nw; ++x) {
      float acc[4] = {0, 0, 0, 0};
      const auto& wt = wx[x];
      for (std::size_t k = 0; k < wt.w.size(); ++k) {
        const std::uint8_t* p = src + (std::size_t{wt.first} + k) * 4;
        for (int c = 0; c < 4; ++c) acc[c] += wt.w[k] * p[c];
      }
      for (int c = 0; c < 4; ++c) dst[std::size_t{x} * 4 + c] = acc[c];
    }
  }
  auto wy = weights(h, nh);
  Image out;
  out.width = nw;
  out.height = nh;
  out.rgba.resize(std::size_t{nw} * nh * 4);
  for (std::uint32_t y = 0; y < nh; ++y) {
    const auto& wt = wy[y];
    std::uint8_t* dst = out.rgba.data() + std::size_t{y} * nw * 4;
    for (std::uint32_t x = 0; x < nw; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < wt.w.size(); ++k) {
        // Walks down a column of mid, whose rows are nw pixels wide, not the original width.
        const float* p = mid.data() + ((std::size_t{wt.first} + k) * nw + x) * 4;
        for (int c = 0; c < 4; ++c) acc[c] += wt.w[k] * p[c];
      }
      // Rounds to the nearest value; the clamp catches float sums that end up just outside the
      // range of a byte.
      for (int c = 0; c < 4; ++c)
        dst[std::size_t{x} * 4 + c] = static_cast<std::uint8_t>(std::clamp(std::lround(acc[c]), 0L, 255L));
    }
  }
  return out;
}

}  // namespace platform::picture
