#pragma once
// Small documents the demo database stores: company logos as PNG pictures and closing reports
// as one-page PDF files, written without any imaging or PDF library.

#include <cstdint>
#include <string>
#include <vector>

namespace erpdb::images {

struct Rgb
{
    std::uint8_t r, g, b;
};

// A logo: a band of colour with an emblem and the initials (A-Z, 0-9, '&', '-') in white.
std::vector<std::uint8_t> logoPng(int width, int height, Rgb background, Rgb accent,
                                  const std::string& initials);

// A PNG file of RGB pixels (row-major, 3 bytes per pixel).
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

// A one-page A4 PDF with a title and lines of text (UTF-8; Latin-1 characters are kept).
std::vector<std::uint8_t> simplePdf(const std::string& title,
                                    const std::vector<std::string>& lines);

} // namespace erpdb::images
