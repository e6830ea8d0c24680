// Registers the report classes and their stored properties, in the order designs store them.
#include "report/ClassRegistry.h"

#include "platform/Exception.h"
#include "report/PropertyHelpers.h"
#include "report/TfrxBand.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxPage.h"
#include "report/TfrxLineView.h"
#include "report/TfrxPictureView.h"
#include "report/TfrxReport.h"
#include "report/TfrxShapeView.h"

namespace cf {

// Property registration for a plain member `P` (may be a member path such as Frame.Typ).
#define CF_BOOL(C, P)                                                                              \
    info.Add<C>(                                                                                   \
        #P, [](const C& o) { return DesignValue::Boolean(o.P); },                                  \
        [](C& o, const DesignValue& v) { o.P = v.AsBool(); })
// Float counterpart of CF_BOOL: the getter wraps the member as a DesignValue number and the setter
// reads it back with AsFloat. #P turns the member expression into the stored property name as
// written, so a path such as Frame.ShadowWidth is stored under that name, dot included.
#define CF_FLOAT(C, P)                                                                             \
    info.Add<C>(                                                                                   \
        #P, [](const C& o) { return DesignValue::Number(o.P); },                                   \
        [](C& o, const DesignValue& v) { o.P = v.AsFloat(); })
// The setter casts the integer to the member's own type through decltype, so the macro serves int
// fields and other integer-typed members alike.
#define CF_INT(C, P)                                                                               \
    info.Add<C>(                                                                                   \
        #P, [](const C& o) { return DesignValue::Integer(o.P); },                                  \
        [](C& o, const DesignValue& v) { o.P = static_cast<decltype(o.P)>(v.AsInteger()); })
// Text members travel as raw bytes (Bytes and AsBytes) in both directions.
#define CF_STR(C, P)                                                                               \
    info.Add<C>(                                                                                   \
        #P, [](const C& o) { return DesignValue::Bytes(o.P); },                                    \
        [](C& o, const DesignValue& v) { o.P = v.AsBytes(); })
// Colours go through the ColorValue and ColorFrom helpers rather than a DesignValue kind of their
// own.
#define CF_COLOR(C, P)                                                                             \
    info.Add<C>(                                                                                   \
        #P, [](const C& o) { return ColorValue(o.P); },                                            \
        [](C& o, const DesignValue& v) { o.P = ColorFrom(v); })
// NAMES is a function, called on every read and every write to get the name table. EnumFrom is
// instantiated with the member's declared type, so one macro fits every enum field.
#define CF_ENUM(C, P, NAMES)                                                                       \
    info.Add<C>(                                                                                   \
        #P, [](const C& o) { return EnumValue(NAMES(), o.P); },                                    \
        [](C& o, const DesignValue& v) { o.P = EnumFrom<decltype(o.P)>(NAMES(), v); })
// SetFrom needs the element type, which is taken from the member's nested Element type. P must
// therefore name a set type that declares Element.
#define CF_SET(C, P, NAMES)                                                                        \
    info.Add<C>(                                                                                   \
        #P, [](const C& o) { return SetValue(NAMES(), o.P); },                                     \
        [](C& o, const DesignValue& v) { o.P = SetFrom<typename decltype(o.P)::Element>(NAMES(), v); })
// For properties kept behind a getter and setter pair: it reads P() and writes through Set##P. By
// token pasting, Left becomes SetLeft, so the setter name must be Set followed by the property
// name exactly.
#define CF_ACCESSOR_FLOAT(C, P)                                                                    \
    info.Add<C>(                                                                                   \
        #P, [](const C& o) { return DesignValue::Number(o.P()); },                                 \
        [](C& o, const DesignValue& v) { o.Set##P(v.AsFloat()); })

namespace {

// Shared by TfrxView and TfrxReportPage so both classes store their frame under the same names and
// in the same order. Each call appends the properties of one class to info, in the sequence given
// here.
template <class C> void AddFrameProperties(ClassInfo& info) {
    CF_SET(C, Frame.Typ, FrameTypeNames);
    // Frame colour, style and width sit behind accessor methods rather than plain members, so the
    // macros cannot be used. These three are spelled out with info.Add and an explicit property
    // name.
    info.Add<C>(
        "Frame.Color", [](const C& o) { return ColorValue(o.Frame.Color()); },
        [](C& o, const DesignValue& v) { o.Frame.SetColor(ColorFrom(v)); });
    info.Add<C>(
        "Frame.Style", [](const C& o) { return EnumValue(FrameStyleNames(), o.Frame.Style()); },
        [](C& o, const DesignValue& v) {
            o.Frame.SetStyle(EnumFrom<TfrxFrameStyle>(FrameStyleNames(), v));
        });
    info.Add<C>(
        "Frame.Width", [](const C& o) { return DesignValue::Number(o.Frame.Width()); },
        [](C& o, const DesignValue& v) { o.Frame.SetWidth(v.AsFloat()); });
    // The remaining frame entries are plain members. Each of the four side lines then repeats
    // colour, style and width, in the order left, top, right, bottom.
    CF_BOOL(C, Frame.DropShadow);
    CF_COLOR(C, Frame.ShadowColor);
    CF_FLOAT(C, Frame.ShadowWidth);
    CF_COLOR(C, Frame.LeftLine.Color);
    CF_ENUM(C, Frame.LeftLine.Style, FrameStyleNames);
    CF_FLOAT(C, Frame.LeftLine.Width);
    CF_COLOR(C, Frame.TopLine.Color);
    CF_ENUM(C, Frame.TopLine.Style, FrameStyleNames);
    CF_FLOAT(C, Frame.TopLine.Width);
    CF_COLOR(C, Frame.RightLine.Color);
    CF_ENUM(C, Frame.RightLine.Style, FrameStyleNames);
    CF_FLOAT(C, Frame.RightLine.Width);
    CF_COLOR(C, Frame.BottomLine.Color);
    CF_ENUM(C, Frame.BottomLine.Style, FrameStyleNames);
    CF_FLOAT(C, Frame.BottomLine.Width);
}

// The root class is registered with an empty parent name. Every parent name used later is
// registered earlier in RegisterReportClasses's call sequence.
void RegisterComponent(ClassRegistry& r) {
    ClassInfo& info = r.RegisterAbstract("TfrxComponent", "");
    using C = TfrxComponent;
    // Position and size are reached through accessors, so CF_ACCESSOR_FLOAT is used, which writes
    // through SetLeft, SetTop and so on.
    CF_ACCESSOR_FLOAT(C, Left);
    CF_ACCESSOR_FLOAT(C, Top);
    CF_ACCESSOR_FLOAT(C, Width);
    CF_ACCESSOR_FLOAT(C, Height);
    // The accessor lambda returns a reference to the font object. The same helper takes a
    // different prefix and lambda for the memo's Highlight.Font.
    AddFontProperties<C>(info, "Font", [](auto& o) -> auto& { return o.Font(); });
    info.Add<C>(
        "ParentFont", [](const C& o) { return DesignValue::Boolean(o.ParentFont()); },
        [](C& o, const DesignValue& v) { o.SetParentFont(v.AsBool()); });
    info.Add<C>(
        "Visible", [](const C& o) { return DesignValue::Boolean(o.Visible()); },
        [](C& o, const DesignValue& v) { o.SetVisible(v.AsBool()); });
    // Restrictions is a set, stored through the RestrictionNames table.
    CF_SET(C, Restrictions, RestrictionNames);
}

// The macros expand to info.Add, so each block declares its own reference named info. This scoping
// makes every macro in a block add to that block's class.
void RegisterViews(ClassRegistry& r) {
    {
        ClassInfo& info = r.RegisterAbstract("TfrxReportComponent", "TfrxComponent");
        // No alias C is declared in this one-line block, so the class is named directly.
        CF_STR(TfrxReportComponent, Description);
    }
    {
        ClassInfo& info = r.RegisterAbstract("TfrxView", "TfrxReportComponent");
        using C = TfrxView;
        CF_ENUM(C, Align, AlignNames);
        CF_BOOL(C, Printable);
        CF_ENUM(C, ShiftMode, ShiftModeNames);
        CF_COLOR(C, Color);
        CF_ENUM(C, BrushStyle, BrushStyleNames);
        // Frame properties are inserted between BrushStyle and Cursor, keeping the stored sequence
        // for views.
        AddFrameProperties<C>(info);
        CF_INT(C, Cursor);
        CF_STR(C, TagStr);
        CF_STR(C, URL);
        CF_STR(C, Hint);
        CF_BOOL(C, ShowHint);
        CF_INT(C, GroupIndex);
        CF_STR(C, DataSetName);
        CF_STR(C, DataField);
        CF_STR(C, OnAfterData);
        CF_STR(C, OnAfterPrint);
        CF_STR(C, OnBeforePrint);
        CF_STR(C, OnPreviewClick);
        CF_STR(C, OnPreviewDblClick);
    }
    {
        // TfrxStretcheable is registered abstract with a single property, StretchMode.
        ClassInfo& info = r.RegisterAbstract("TfrxStretcheable", "TfrxView");
        CF_ENUM(TfrxStretcheable, StretchMode, StretchModeNames);
    }
    {
        // Register takes the C++ type as well as the name; RegisterAbstract, used above, takes
        // only names.
        ClassInfo& info = r.Register<TfrxCustomMemoView>("TfrxCustomMemoView", "TfrxStretcheable");
        using C = TfrxCustomMemoView;
        CF_BOOL(C, AllowExpressions);
        CF_STR(C, ExpressionDelimiters);
        CF_BOOL(C, AllowHTMLTags);
        CF_ENUM(C, HAlign, HAlignNames);
        CF_ENUM(C, VAlign, VAlignNames);
        CF_BOOL(C, WordWrap);
        CF_BOOL(C, WordBreak);
        CF_BOOL(C, Wysiwyg);
        CF_BOOL(C, Clipped);
        CF_BOOL(C, AutoWidth);
        CF_FLOAT(C, GapX);
        CF_FLOAT(C, GapY);
        CF_FLOAT(C, LineSpacing);
        CF_FLOAT(C, CharSpacing);
        CF_FLOAT(C, ParagraphGap);
        CF_INT(C, Rotation);
        CF_BOOL(C, RTLReading);
        CF_BOOL(C, Underlines);
        CF_BOOL(C, UseDefaultCharset);
        CF_BOOL(C, HideZeros);
        CF_BOOL(C, SuppressRepeated);
        CF_BOOL(C, FirstParaBreak);
        CF_BOOL(C, LastParaBreak);
        // The DisplayFormat and Highlight entries reach into nested members through the same
        // macros by member path.
        CF_ENUM(C, DisplayFormat.Kind, FormatKindNames);
        CF_STR(C, DisplayFormat.FormatStr);
        CF_STR(C, DisplayFormat.DecimalSeparator);
        CF_STR(C, DisplayFormat.ThousandSeparator);
        CF_BOOL(C, Highlight.Active);
        CF_STR(C, Highlight.Condition);
        CF_COLOR(C, Highlight.Color);
        // Highlight.Font is stored with its own prefix, reusing the font helper used for Font on
        // TfrxComponent.
        AddFontProperties<C>(info, "Highlight.Font", [](auto& o) -> auto& { return o.Highlight.Font; });
        CF_STR(C, Style);
        // Memo is stored as a list of lines rather than as a single text value.
        info.Add<C>(
            "Memo", [](const C& o) { return DesignValue::Lines(o.Memo); },
            [](C& o, const DesignValue& v) { o.Memo = v.AsLines(); });
    }
    // TfrxMemoView adds no properties of its own beyond those registered under its parent name.
    // TfrxLineView and TfrxNullBand below follow the same pattern.
    r.Register<TfrxMemoView>("TfrxMemoView", "TfrxCustomMemoView");
    {
        ClassInfo& info = r.Register<TfrxPictureView>("TfrxPictureView", "TfrxView");
        using C = TfrxPictureView;
        CF_BOOL(C, Stretched);
        CF_BOOL(C, KeepAspectRatio);
        CF_BOOL(C, Center);
    }
    {
        ClassInfo& info = r.Register<TfrxCustomLineView>("TfrxCustomLineView", "TfrxView");
        using C = TfrxCustomLineView;
        CF_BOOL(C, ArrowEnd);
        CF_FLOAT(C, ArrowLength);
        CF_BOOL(C, ArrowSolid);
        CF_BOOL(C, ArrowStart);
        CF_FLOAT(C, ArrowWidth);
    }
    r.Register<TfrxLineView>("TfrxLineView", "TfrxCustomLineView");
    {
        ClassInfo& info = r.Register<TfrxShapeView>("TfrxShapeView", "TfrxView");
        using C = TfrxShapeView;
        CF_INT(C, Curve);
        CF_ENUM(C, Shape, ShapeKindNames);
    }
    {
        // TfrxBand hangs off TfrxReportComponent, not TfrxView, so it gets none of the view, frame
        // or data properties.
        ClassInfo& info = r.Register<TfrxBand>("TfrxBand", "TfrxReportComponent");
        using C = TfrxBand;
        CF_BOOL(C, Vertical);
        CF_BOOL(C, Stretched);
        CF_BOOL(C, AllowSplit);
        CF_BOOL(C, StartNewPage);
        CF_BOOL(C, KeepChild);
    }
    r.Register<TfrxNullBand>("TfrxNullBand", "TfrxBand");
}

// TfrxPage is registered without properties, so its returned ClassInfo is not kept. TfrxDataPage
// likewise adds nothing.
void RegisterPages(ClassRegistry& r) {
    r.RegisterAbstract("TfrxPage", "TfrxComponent");
    r.Register<TfrxDataPage>("TfrxDataPage", "TfrxPage");
    ClassInfo& info = r.Register<TfrxReportPage>("TfrxReportPage", "TfrxPage");
    using C = TfrxReportPage;
    // Orientation and PaperSize go through setter methods, so they are written out by hand. The
    // PaperSize setter casts the design integer to int.
    info.Add<C>(
        "Orientation", [](const C& o) { return EnumValue(OrientationNames(), o.Orientation()); },
        [](C& o, const DesignValue& v) {
            o.SetOrientation(EnumFrom<TPrinterOrientation>(OrientationNames(), v));
        });
    // Paper dimensions are reached through accessors, written with SetPaperWidth and
    // SetPaperHeight.
    CF_ACCESSOR_FLOAT(C, PaperWidth);
    CF_ACCESSOR_FLOAT(C, PaperHeight);
    info.Add<C>(
        "PaperSize", [](const C& o) { return DesignValue::Integer(o.PaperSize()); },
        [](C& o, const DesignValue& v) { o.SetPaperSize(static_cast<int>(v.AsInteger())); });
    CF_FLOAT(C, LeftMargin);
    CF_FLOAT(C, RightMargin);
    CF_FLOAT(C, TopMargin);
    CF_FLOAT(C, BottomMargin);
    CF_BOOL(C, MirrorMargins);
    CF_INT(C, Columns);
    CF_FLOAT(C, ColumnWidth);
    CF_INT(C, Bin);
    CF_INT(C, BinOtherPages);
    CF_INT(C, PageCount);
    CF_COLOR(C, Color);
    // The page frame uses the same names and order as the view frame.
    AddFrameProperties<C>(info);
    CF_ENUM(C, Duplex, DuplexModeNames);
    CF_BOOL(C, EndlessHeight);
    CF_BOOL(C, EndlessWidth);
    CF_BOOL(C, LargeDesignHeight);
    CF_BOOL(C, PrintIfEmpty);
    CF_BOOL(C, PrintOnPreviousPage);
    CF_BOOL(C, ResetPageNumbers);
    CF_BOOL(C, TitleBeforeHeader);
    CF_BOOL(C, BackPictureVisible);
    CF_BOOL(C, BackPicturePrintable);
    CF_STR(C, DataSetName);
    CF_STR(C, OutlineText);
    CF_STR(C, OnBeforePrint);
    CF_STR(C, OnAfterPrint);
    CF_STR(C, OnManualBuild);
}

// TfrxReport derives directly from TfrxComponent. Its option groups (PreviewOptions, PrintOptions,
// ReportOptions, EngineOptions) are stored as dotted member paths.
void RegisterReport(ClassRegistry& r) {
    ClassInfo& info = r.Register<TfrxReport>("TfrxReport", "TfrxComponent");
    using C = TfrxReport;
    CF_STR(C, Version);
    CF_BOOL(C, DotMatrixReport);
    CF_STR(C, IniFile);
    CF_BOOL(C, PreviewOptions.AllowEdit);
    CF_SET(C, PreviewOptions.Buttons, PreviewButtonNames);
    CF_BOOL(C, PreviewOptions.DoubleBuffered);
    CF_BOOL(C, PreviewOptions.Maximized);
    CF_BOOL(C, PreviewOptions.MDIChild);
    CF_BOOL(C, PreviewOptions.Modal);
    CF_BOOL(C, PreviewOptions.OutlineExpand);
    CF_BOOL(C, PreviewOptions.OutlineVisible);
    CF_INT(C, PreviewOptions.OutlineWidth);
    CF_INT(C, PreviewOptions.PagesInCache);
    CF_BOOL(C, PreviewOptions.ShowCaptions);
    CF_BOOL(C, PreviewOptions.ThumbnailVisible);
    CF_FLOAT(C, PreviewOptions.Zoom);
    CF_ENUM(C, PreviewOptions.ZoomMode, ZoomModeNames);
    CF_BOOL(C, PreviewOptions.PictureCacheInFile);
    CF_INT(C, PrintOptions.Copies);
    CF_BOOL(C, PrintOptions.Collate);
    CF_STR(C, PrintOptions.PageNumbers);
    CF_STR(C, PrintOptions.Printer);
    CF_ENUM(C, PrintOptions.PrintMode, PrintModeNames);
    CF_INT(C, PrintOptions.PrintOnSheet);
    CF_ENUM(C, PrintOptions.PrintPages, PrintPagesNames);
    CF_BOOL(C, PrintOptions.Reverse);
    CF_BOOL(C, PrintOptions.ShowDialog);
    CF_STR(C, ReportOptions.Name);
    CF_STR(C, ReportOptions.Author);
    CF_STR(C, ReportOptions.Description);
    CF_STR(C, ReportOptions.Password);
    // Dates are stored as floating-point numbers through CF_FLOAT.
    CF_FLOAT(C, ReportOptions.CreateDate);
    CF_FLOAT(C, ReportOptions.LastChange);
    CF_STR(C, ScriptLanguage);
    // The getter builds a List value directly, copying ScriptText into Items.
    info.Add<C>(
        "ScriptText.Strings",
        [](const C& o) {
            DesignValue v;
            v.ValueKind = DesignValue::Kind::List;
            v.Items = o.ScriptText;
            return v;
        },
        [](C& o, const DesignValue& v) {
            // For a value that is not a list, AsLines is called only for the exception it raises,
            // and its result is discarded. A list value is copied into ScriptText as is.
            if (v.ValueKind != DesignValue::Kind::List) (void)v.AsLines(); // raises
            o.ScriptText = v.Items;
        });
    CF_BOOL(C, ShowProgress);
    CF_BOOL(C, OldStyleProgress);
    CF_BOOL(C, StoreInDFM);
    CF_BOOL(C, EngineOptions.ConvertNulls);
    CF_BOOL(C, EngineOptions.DoublePass);
    CF_INT(C, EngineOptions.MaxMemSize);
    CF_BOOL(C, EngineOptions.PrintIfEmpty);
    CF_ENUM(C, EngineOptions.NewSilentMode, SilentModeNames);
    CF_STR(C, EngineOptions.TempDir);
    CF_BOOL(C, EngineOptions.UseFileCache);
    CF_BOOL(C, EngineOptions.IgnoreDevByZero);
    // Stored as a collection with one item per variable, each item holding a Name pair followed by
    // a Value pair.
    info.Add<C>(
        "Variables",
        [](const C& o) {
            DesignValue v;
            v.ValueKind = DesignValue::Kind::Collection;
            for (int i = 0; i < o.Variables.Count(); ++i) {
                const TfrxVariable& var = o.Variables.Items(i);
                v.CollectionItems.push_back({{"Name", DesignValue::Bytes(var.Name)},
                                             {"Value", DesignValue::OfVariant(var.Value)}});
            }
            return v;
        },
        [](C& o, const DesignValue& v) {
            // Any value kind other than Collection is rejected before the existing variables are
            // touched.
            if (v.ValueKind != DesignValue::Kind::Collection)
                throw Exception("Invalid property value: collection expected");
            // Clearing first makes the stored collection replace the variables rather than merge
            // with them. An empty collection leaves none.
            o.Variables.Clear();
            for (const DesignItem& item : v.CollectionItems) {
                TfrxVariable& var = o.Variables.Add();
                // Keys are matched per pair. A repeated key overwrites the earlier one, and a
                // missing key leaves the new variable's field as created. An unknown key throws
                // while the variables added so far remain in place.
                for (const auto& [name, value] : item) {
                    if (name == "Name") var.Name = value.AsBytes();
                    else if (name == "Value") var.Value = value.AsVariant();
                    else throw Exception("Property TfrxVariable." + name + " does not exist");
                }
            }
        });
}

} // namespace

// The calls run root first, then views, pages and the report, so each class's parent name has
// already been registered when the class itself is.
void RegisterReportClasses(ClassRegistry& registry) {
    RegisterComponent(registry);
    RegisterViews(registry);
    RegisterPages(registry);
    RegisterReport(registry);
}

} // namespace cf
