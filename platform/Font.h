// The framework's font object: name, pixel height, style set, colour and charset.
#pragma once

#include "platform/Color.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace cf {

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
// A set of TFontStyle bits.
using TFontStyles = std::uint8_t;

class TFont {
public:
    TFont() = default;
    TFont(const TFont& other) { CopyValues(other); }
    TFont& operator=(const TFont& other) {
        if (this != &other) {
            CopyValues(other);
            Changed();
        }
        return *this;
    }

    const std::string& Name() const { return m_name; }
    void SetName(const std::string& v) { Set(m_name, v); }
    // Negative: character height in pixels at PixelsPerInch, without internal leading.
    int Height() const { return m_height; }
    void SetHeight(int v) { Set(m_height, v); }
    // Size in whole points, from the height.
    int Size() const {
        return static_cast<int>(std::nearbyint(-m_height * 72.0 / m_pixelsPerInch));
    }
    void SetSize(int points) {
        SetHeight(-static_cast<int>(std::nearbyint(points * m_pixelsPerInch / 72.0)));
    }
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles v) { Set(m_style, v); }
    TColor Color() const { return m_color; }
    void SetColor(TColor v) { Set(m_color, v); }
    int Charset() const { return m_charset; }
    void SetCharset(int v) { Set(m_charset, v); }
    int PixelsPerInch() const { return m_pixelsPerInch; }

    bool SameAs(const TFont& o) const {
        return m_name == o.m_name && m_height == o.m_height && m_style == o.m_style &&
               m_color == o.m_color && m_charset == o.m_charset;
    }

    // Called after every change of a value; the owner uses it for its ParentFont rules.
    std::function<void()> OnChange;

private:
    template <class T> void Set(T& field, const T& v) {
        if (field == v) return;
        field = v;
        Changed();
    }
    void Changed() {
        if (OnChange) OnChange();
    }
    void CopyValues(const TFont& o) {
        m_name = o.m_name;
        m_height = o.m_height;
        m_style = o.m_style;
        m_color = o.m_color;
        m_charset = o.m_charset;
        m_pixelsPerInch = o.m_pixelsPerInch;
    }

    std::string m_name = "Arial";
    int m_height = -13; // 10 points at 96 pixels per inch
    TFontStyles m_style = 0;
    TColor m_color = clBlack;
    int m_charset = 1; // DEFAULT_CHARSET
    int m_pixelsPerInch = 96;
};

} // namespace cf
