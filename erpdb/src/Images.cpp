/*
 * Builds PNG pictures and one-page PDF files in memory and returns them as byte vectors. A logo is
 * painted pixel by pixel into an RGB buffer, which the PNG encoder then splits into scanlines,
 * stores uncompressed in a zlib stream and frames as checksummed chunks. The PDF path converts
 * text to Latin-1, places it at fixed page coordinates and records byte offsets for the
 * cross-reference table. The calls share nothing but constant tables, so their order does not
 * matter.
 */
#include "Images.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace erpdb::images {
namespace {

// The crc argument continues an earlier result: the inversion on entry undoes the one on return,
// so two calls over two halves give the value of one call over the whole. The table is built once,
// on first use.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// The length counts the data alone, while the CRC covers type and data; body joins the two so that
// one call sums them. type must have at least four characters.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(body.data(), body.size()));
}

// 5x7 glyphs, one byte per row, bit 4 leftmost.
const std::uint8_t* glyph(char c)
{
    // A row is read from bit 4 down to bit 0: the top of 'A' is 14, binary 01110, which lights the
    // three middle columns.
    static const std::uint8_t letters[26][7] = {
        {14, 17, 17, 31, 17, 17, 17}, {30, 17, 17, 30, 17, 17, 30}, {14, 17, 16, 16, 16, 17, 14},
        {30, 17, 17, 17, 17, 17, 30}, {31, 16, 16, 30, 16, 16, 31}, {31, 16, 16, 30, 16, 16, 16},
        {14, 17, 16, 23, 17, 17, 15}, {17, 17, 17, 31, 17, 17, 17}, {14, 4, 4, 4, 4, 4, 14},
        {7, 2, 2, 2, 2, 18, 12},      {17, 18, 20, 24, 20, 18, 17}, {16, 16, 16, 16, 16, 16, 31},
        {17, 27, 21, 21, 17, 17, 17}, {17, 17, 25, 21, 19, 17, 17}, {14, 17, 17, 17, 17, 17, 14},
        {30, 17, 17, 30, 16, 16, 16}, {14, 17, 17, 17, 21, 18, 13}, {30, 17, 17, 30, 20, 18, 17},
        {15, 16, 16, 14, 1, 1, 30},   {31, 4, 4, 4, 4, 4, 4},       {17, 17, 17, 17, 17, 17, 14},
        {17, 17, 17, 17, 17, 10, 4},  {17, 17, 17, 21, 21, 21, 10}, {17, 17, 10, 4, 10, 17, 17},
        {17, 17, 10, 4, 4, 4, 4},     {31, 1, 2, 4, 8, 16, 31}};
    static const std::uint8_t digits[10][7] = {
        {14, 17, 19, 21, 25, 17, 14}, {4, 12, 4, 4, 4, 4, 14},  {14, 17, 1, 2, 4, 8, 31},
        {31, 2, 4, 2, 1, 17, 14},     {2, 6, 10, 18, 31, 2, 2}, {31, 16, 30, 1, 1, 17, 14},
        {6, 8, 16, 30, 17, 17, 14},   {31, 1, 2, 4, 8, 8, 8},   {14, 17, 17, 14, 17, 17, 14},
        {14, 17, 17, 15, 1, 2, 12}};
    static const std::uint8_t ampersand[7] = {12, 18, 20, 8, 21, 18, 13};
    static const std::uint8_t dash[7] = {0, 0, 0, 31, 0, 0, 0};
    static const std::uint8_t blank[7] = {0, 0, 0, 0, 0, 0, 0};
    if (c >= 'A' && c <= 'Z')
        return letters[c - 'A'];
    if (c >= '0' && c <= '9')
        return digits[c - '0'];
    if (c == '&')
        return ampersand;
    if (c == '-')
        return dash;
    // Lower case letters and unknown characters come out as a gap, which still takes a glyph's
    // width in logoPng().
    return blank;
}

// Latin-1 bytes of a UTF-8 text; other characters become '?'.
std::string latin1(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < s.size()) {
            const auto next = static_cast<unsigned char>(s[++i]);
            out.push_back(static_cast<char>((c == 0xC3 ? 0xC0 : 0x80) | (next & 0x3F)));
        } else {
            // Skips the continuation bytes, so a longer character yields one '?': E2 82 AC is
            // three bytes in and one out.
            while (i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80)
                ++i;
            out.push_back('?');
        }
    }
    return out;
}

std::string pdfString(const std::string& s)
{
    std::string out = "(";
    for (char c : latin1(s)) {
        // Parentheses delimit a PDF string and the backslash escapes, so a bare one in the text
        // could end the string early.
        if (c == '(' || c == ')' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + ")";
}

} // namespace

// rgb must hold at least width * height * 3 bytes; the size is not checked here.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgb)
{
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, no interlace
    chunk(out, "IHDR", header);

    // Raw scanlines (filter 0) in stored deflate blocks inside a zlib stream.
    std::vector<std::uint8_t> raw;
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + y * stride, rgb.begin() + (y + 1) * stride);
    }
    // The two header bytes must form a multiple of 31 as one number: 0x7801 is 30721, or 31 * 991.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    for (std::size_t pos = 0; pos < raw.size();) {
        // A stored block has a 16-bit length, so 150000 bytes go out as 65535, 65535 and 18930,
        // and only the last carries the final flag.
        const std::size_t len = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + len == raw.size();
        z.push_back(last ? 1 : 0);
        // Little-endian here, unlike put32(), and followed by the complement that deflate readers
        // check.
        z.push_back(static_cast<std::uint8_t>(len));
        z.push_back(static_cast<std::uint8_t>(len >> 8));
        z.push_back(static_cast<std::uint8_t>(~len));
        z.push_back(static_cast<std::uint8_t>(~len >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + len);
        pos += len;
    }
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

std::vector<std::uint8_t> logoPng(int width, int height, Rgb background, Rgb accent,
                                  const std::string& initials)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    // Clips at the edges, so shapes and text that do not fit are cut and never write outside the
    // buffer.
    auto set = [&](int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        auto* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            set(x, y, y >= height - height / 8 ? accent : background);
    // Emblem: a ring in the accent colour at the left.
    const int r = height * 3 / 8;
    const int cx = height / 2;
    // The centre of the area above the accent stripe: for height 64 the stripe is rows 56 to 63,
    // and cy is 32 - 4 = 28 with r 24.
    const int cy = height / 2 - height / 16;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 <= r * r && d2 >= (r * 2 / 3) * (r * 2 / 3))
                set(x, y, accent);
        }
    // Initials in white, scaled to fit.
    const Rgb white{255, 255, 255};
    // Each glyph takes 6 cells (5 and a gap), with two cells of margin before and after.
    const int celulas = 6 * static_cast<int>(initials.size()) + 4;
    // For 256 x 64 and two initials the height allows 64 / 14 = 4 and the width 192 / 16 = 12, so
    // the scale is 4; eight initials need 52 cells and get 3. The floor of 1 also catches a
    // picture no wider than high.
    const int scale = std::max(1, std::min(height / 14, (width - height) / celulas));
    int x0 = height + scale * 2;
    const int y0 = (height - height / 8 - 7 * scale) / 2;
    for (char c : initials) {
        const std::uint8_t* g = glyph(c);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g[row] & (16 >> col))
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            set(x0 + col * scale + dx, y0 + row * scale + dy, white);
        x0 += 6 * scale;
    }
    return encodePng(width, height, rgb);
}

std::vector<std::uint8_t> simplePdf(const std::string& title, const std::vector<std::string>& lines)
{
    std::string content = "BT /F1 14 Tf 50 790 Td " + pdfString(title) + " Tj ET\n";
    int y = 760;
    for (const auto& line : lines) {
        content += "BT /F1 9 Tf 50 " + std::to_string(y) + " Td " + pdfString(line) + " Tj ET\n";
        // The 52nd line stands at 46 and leaves y at 32, so lines after it are dropped.
        y -= 14;
        if (y < 40)
            break;
    }
    // The position in this list plus one is the object number that references such as "5 0 R" use,
    // so the order is fixed.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> "
        ">> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream"};
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t off : offsets) {
        char buf[24];
        // An entry must be exactly 20 bytes, which the space before the newline completes.
        std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", off);
        pdf += buf;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return std::vector<std::uint8_t>(pdf.begin(), pdf.end());
}

} // namespace erpdb::images
