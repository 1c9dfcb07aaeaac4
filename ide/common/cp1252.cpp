/*
 * Converts between Windows-1252 bytes, UTF-8 strings and UTF-32 code points. It uses one 32-entry
 * table for 0x80..0x9F, since every other byte equals its code point. Decoding goes through
 * proximo_cp and encoding through acrescenta_utf8. The strict conversions return nullopt at the
 * first invalid sequence or unstorable character. utf8_para_cp1252_substituindo retries character
 * by character and substitutes "?" instead.
 */
#include "ide/common/cp1252.h"

#include <array>

namespace korvel {
namespace {

// 0x80..0x9F; the holes map to the C1 control of the same number.
constexpr std::array<char32_t, 32> tabela_80_9f = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Only 0x80..0x9F need the table; 0x41 stays U+0041 and 0xE9 stays U+00E9.
char32_t byte_para_cp(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return tabela_80_9f[b - 0x80];
    return b;
}

// Reverse lookup by linear scan. U+20AC finds index 0 and gives byte 0x80. U+0080 is not in the
// table, so it gives nullopt.
std::optional<unsigned char> cp_para_byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    for (std::size_t i = 0; i < tabela_80_9f.size(); ++i)
        if (tabela_80_9f[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

void acrescenta_utf8(std::string& s, char32_t cp) {
    if (cp < 0x80) {
        s.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // Three bytes for U+0800..U+FFFF. For example, U+20AC gives E2, then 0x80|0x02 = 82, then
        // 0x80|0x2C = AC.
        s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one code point at i; advances i. nullopt on an invalid sequence (i advances one byte).
std::optional<char32_t> proximo_cp(std::string_view t, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(t[i]);
    int n = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        n = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return std::nullopt;
    }
    // The n continuation bytes sit at i+1..i+n, so i+n must be below the size. A truncated lead
    // byte at the end fails here.
    if (i + static_cast<std::size_t>(n) >= t.size()) {
        ++i;
        return std::nullopt;
    }
    for (int k = 1; k <= n; ++k) {
        const auto b = static_cast<unsigned char>(t[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // These are the smallest values each length may encode. Rejecting anything below them refuses
    // overlong forms: C0 80 decodes to 0, below 0x80, and fails.
    static constexpr char32_t minimo[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimo[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return std::nullopt;
    }
    // On success, i skips the lead byte and its n continuation bytes. Every failure path above
    // moves i by exactly one byte.
    i += n + 1;
    return cp;
}

} // namespace

std::string cp1252_para_utf8(std::string_view bytes) {
    std::string s;
    // A guess at growth, since bytes at or above 0x80 take two or three UTF-8 bytes.
    s.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes)
        acrescenta_utf8(s, byte_para_cp(static_cast<unsigned char>(c)));
    return s;
}

std::optional<std::string> utf8_para_cp1252(std::string_view texto) {
    std::string s;
    s.reserve(texto.size());
    std::size_t i = 0;
    while (i < texto.size()) {
        auto cp = proximo_cp(texto, i);
        // Any invalid byte or unstorable character discards the whole result.
        if (!cp) return std::nullopt;
        auto b = cp_para_byte(*cp);
        if (!b) return std::nullopt;
        s.push_back(static_cast<char>(*b));
    }
    return s;
}

bool cabe_em_cp1252(char32_t cp) {
    return cp_para_byte(cp).has_value();
}

std::optional<std::u32string> utf8_para_u32(std::string_view texto) {
    std::u32string r;
    std::size_t i = 0;
    while (i < texto.size()) {
        auto cp = proximo_cp(texto, i);
        if (!cp) return std::nullopt;
        r.push_back(*cp);
    }
    return r;
}

std::string u32_para_utf8(std::u32string_view texto) {
    std::string s;
    for (char32_t cp : texto)
        acrescenta_utf8(s, cp);
    return s;
}

std::size_t comprimento_utf8(std::string_view texto) {
    std::size_t n = 0, i = 0;
    while (i < texto.size()) {
        (void)proximo_cp(texto, i);
        ++n;
    }
    return n;
}

std::string utf8_para_cp1252_substituindo(std::string_view texto) {
    if (auto bytes = utf8_para_cp1252(texto)) return std::move(*bytes);
    std::string s;
    // The text is valid UTF-8 but some character is missing from the code page. Each code point is
    // converted alone, so only that one becomes "?".
    if (auto cps = utf8_para_u32(texto)) {
        for (char32_t cp : *cps) {
            const auto b = utf8_para_cp1252(u32_para_utf8(std::u32string_view(&cp, 1)));
            s += b ? *b : std::string("?");
        }
    } else {
        // The text is invalid UTF-8, so ASCII bytes are kept and every byte at or above 0x80
        // becomes "?".
        for (char c : texto)
            s += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    }
    return s;
}

} // namespace korvel
