// Enumerations of the report object model; ordinals follow declaration order.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace cf {

// Each enumeration is one byte wide, and its ordinal is the bit number TSet uses for it.
enum TfrxHAlign : std::uint8_t { haLeft, haRight, haCenter, haBlock };
enum TfrxVAlign : std::uint8_t { vaTop, vaBottom, vaCenter };
enum TfrxStretchMode : std::uint8_t { smDontStretch, smActualHeight, smMaxHeight };
enum TfrxShiftMode : std::uint8_t { smDontShift, smAlways, smWhenOverlapped };
enum TfrxAlign : std::uint8_t { baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient };
enum TfrxFrameStyle : std::uint8_t {
    fsSolid,
    fsDash,
    fsDot,
    fsDashDot,
    fsDashDotDot,
    fsDouble,
    fsAltDot,
    fsSquare
};
// In TfrxFrameTypes, ftLeft to ftBottom are bits 0 to 3, so {ftLeft, ftBottom} has Bits() 9 and
// all four sides give 15.
enum TfrxFrameType : std::uint8_t { ftLeft, ftRight, ftTop, ftBottom };
enum TfrxShapeKind : std::uint8_t {
    skRectangle,
    skRoundRectangle,
    skEllipse,
    skTriangle,
    skDiamond,
    skDiagonal1,
    skDiagonal2
};
enum TfrxFormatKind : std::uint8_t { fkText, fkNumeric, fkDateTime, fkBoolean };
enum TfrxRestriction : std::uint8_t {
    rfDontModify,
    rfDontSize,
    rfDontMove,
    rfDontDelete,
    rfDontEdit
};
enum TfrxDuplexMode : std::uint8_t { dmNone, dmVertical, dmHorizontal, dmSimplex };
// Fifteen values, which are bits 0 to 14 of a TfrxPreviewButtons set.
enum TfrxPreviewButton : std::uint8_t {
    pbPrint,
    pbLoad,
    pbSave,
    pbExport,
    pbZoom,
    pbFind,
    pbOutline,
    pbPageSetup,
    pbTools,
    pbEdit,
    pbNavigator,
    pbExportQuick,
    pbNoClose,
    pbNoFullScreen,
    pbNoEmail
};
enum TfrxZoomMode : std::uint8_t { zmDefault, zmWholePage, zmPageWidth, zmManyPages };
enum TfrxSilentMode : std::uint8_t { simMessageBoxes, simSilent, simReThrow };
enum TfrxPrintMode : std::uint8_t { pmDefault, pmSplit, pmJoin, pmScale };
enum TfrxPrintPages : std::uint8_t { ppAll, ppOdd, ppEven };
enum TPrinterOrientation : std::uint8_t { poPortrait, poLandscape };
enum TBrushStyle : std::uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

// A set of enumeration values of type E: bit n stands for the value of ordinal n.
template <class E> class TSet {
public:
    using Element = E;
    constexpr TSet() = default;
    // Including a value twice leaves the set unchanged.
    constexpr TSet(std::initializer_list<E> values) {
        for (E v : values) Include(v);
    }
    // Takes the bits as given, with no check that each set bit names a value of E.
    static constexpr TSet FromBits(std::uint32_t bits) {
        TSet s;
        s.m_bits = bits;
        return s;
    }
    // Every member shifts 1 by the ordinal, so E's ordinals must stay below 32 for the shift to be
    // defined.
    constexpr bool Contains(E v) const { return (m_bits >> static_cast<unsigned>(v)) & 1u; }
    constexpr void Include(E v) { m_bits |= 1u << static_cast<unsigned>(v); }
    constexpr void Exclude(E v) { m_bits &= ~(1u << static_cast<unsigned>(v)); }
    // A set is empty when no bit is set, whether it was built empty, emptied by Exclude or made
    // from zero bits.
    constexpr bool Empty() const { return m_bits == 0; }
    constexpr std::uint32_t Bits() const { return m_bits; }
    // Two sets are equal exactly when their bit masks are equal.
    constexpr bool operator==(const TSet&) const = default;

private:
    std::uint32_t m_bits = 0;
};

using TfrxFrameTypes = TSet<TfrxFrameType>;
using TfrxRestrictions = TSet<TfrxRestriction>;
using TfrxPreviewButtons = TSet<TfrxPreviewButton>;

} // namespace cf
