// Counts the pixels of a PNG file (8 bits a channel, RGB or RGBA, not interlaced, as a browser's
// screenshot is) that have each of the given colours, for the test that looks at the map in a
// browser. Prints "WIDTH HEIGHT" and then one count a colour, a line each.
// Usage: png_colours FILE.png '#rrggbb'...

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The bytes are widened before the shift: a plain byte would become a signed int, and one of 128
// or more shifted by 24 would not fit. The bytes 0, 0, 1, 0 give 256.
uint32_t bigEndian(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Picks the neighbour nearest to a + b - c. With a 10, b 20 and c 15 the estimate is 15, so c is
// taken. Ties go to a, then b; another order would decode wrong pixels.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

int fail(const std::string& why) {
  std::cerr << "png_colours: " << why << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return fail("usage: png_colours FILE.png '#rrggbb'...");
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  // 33 bytes are the 8 of the signature and the 25 of the header chunk: length, type, 13 bytes of
  // data and checksum.
  if (file.size() < 33 || file[1] != 'P' || file[2] != 'N' || file[3] != 'G') {
    return fail("not a PNG file");
  }
  uint32_t width = 0;
  uint32_t height = 0;
  int channels = 0;
  std::vector<unsigned char> packed;
  // A chunk has 12 bytes besides its data: 4 of length, 4 of type and 4 of checksum, which is
  // skipped unread.
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = bigEndian(&file[at]);
    const std::string type(file.begin() + static_cast<long>(at) + 4,
                           file.begin() + static_cast<long>(at) + 8);
    const unsigned char* data = &file[at + 8];
    if (at + 12 + length > file.size()) return fail("a chunk runs past the end");
    if (type == "IHDR") {
      width = bigEndian(data);
      height = bigEndian(data + 4);
      if (data[8] != 8 || data[12] != 0) return fail("not 8 bits a channel, or interlaced");
      channels = data[9] == 2 ? 3 : data[9] == 6 ? 4 : 0;
      if (channels == 0) return fail("neither RGB nor RGBA");
    } else if (type == "IDAT") {
      // The chunks are pieces of one zlib stream, cut anywhere, so they are joined before
      // inflating.
      packed.insert(packed.end(), data, data + length);
    }
    at += 12 + length;
  }
  const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(channels);
  // One filter byte stands before each row. An RGBA picture 2 wide and 3 high has a stride of 8,
  // so 27 bytes here and 24 in pixels.
  std::vector<unsigned char> raw(static_cast<size_t>(height) * (stride + 1));
  // Goes in as the room there is and comes back as the bytes written, so a stream that ends early
  // is caught too.
  uLongf rawLength = raw.size();
  if (uncompress(raw.data(), &rawLength, packed.data(), packed.size()) != Z_OK ||
      rawLength != raw.size()) {
    return fail("the image data does not inflate to its size");
  }
  std::vector<unsigned char> pixels(static_cast<size_t>(height) * stride);
  for (size_t y = 0; y < height; ++y) {
    const unsigned char filter = raw[y * (stride + 1)];
    const unsigned char* line = &raw[y * (stride + 1) + 1];
    unsigned char* out = &pixels[y * stride];
    const unsigned char* up = y > 0 ? &pixels[(y - 1) * stride] : nullptr;
    for (size_t x = 0; x < stride; ++x) {
      // The same channel one pixel to the left, above, and above to the left, read from decoded
      // bytes. Beyond the picture's edge they count as 0.
      const int a = x >= static_cast<size_t>(channels) ? out[x - channels] : 0;
      const int b = up != nullptr ? up[x] : 0;
      const int c = up != nullptr && x >= static_cast<size_t>(channels) ? up[x - channels] : 0;
      int value = line[x];
      switch (filter) {
        case 0:
          break;
        case 1:
          value += a;
          break;
        case 2:
          value += b;
          break;
        case 3:
          value += (a + b) / 2;
          break;
        case 4:
          value += paeth(a, b, c);
          break;
        default:
          return fail("an unknown filter");
      }
      // The cast keeps the sum modulo 256, as the filters need: 200 + 100 is stored as 44.
      out[x] = static_cast<unsigned char>(value);
    }
  }
  std::cout << width << ' ' << height << '\n';
  for (int k = 2; k < argc; ++k) {
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;
    if (std::sscanf(argv[k], "#%2x%2x%2x", &red, &green, &blue) != 3) {
      return fail(std::string("not a colour: ") + argv[k]);
    }
    long count = 0;
    // Steps a whole pixel at a time; an alpha byte is passed over and does not affect the match.
    for (size_t p = 0; p < pixels.size(); p += static_cast<size_t>(channels)) {
      if (pixels[p] == red && pixels[p + 1] == green && pixels[p + 2] == blue) ++count;
    }
    std::cout << count << '\n';
  }
  return 0;
}
