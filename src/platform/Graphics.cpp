/*
 * Converts the program's colour values to Qt colours and back, maps layout font names to installed
 * faces, and draws and measures text on a canvas. Plain colours are unpacked byte by byte, while
 * system colours come from the palette of the widget being painted. TCanvas draws only while
 * BeginPaint has bound a painter but measures at any time. Both paths share a ring of cached text
 * layouts keyed by text and face, so a text that is measured and then drawn is shaped once.
 */
#include "platform/Graphics.h"

#include "platform/QtText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <array>
#include <string_view>

QColor ColorToQColor(TColor color, const QWidget* widget) {
    if ((color & 0x80000000u) == 0) {
        // 0x00804020 unpacks to red 0x20, green 0x40, blue 0x80: the low byte is red.
        return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                      static_cast<int>((color >> 16) & 0xFF));
    }
    // Without a widget the default palette answers; any system colour not listed, clWindowText
    // included, falls to the Text role.
    const QPalette palette = widget ? widget->palette() : QPalette();
    switch (color) {
    case clBtnFace:
        return palette.color(QPalette::Button);
    case clWindow:
        return palette.color(QPalette::Base);
    case clHighlight:
        return palette.color(QPalette::Highlight);
    case clHighlightText:
        return palette.color(QPalette::HighlightedText);
    case clBtnHighlight:
        return palette.color(QPalette::Light);
    case clBtnShadow:
        return palette.color(QPalette::Dark);
    default:
        return palette.color(QPalette::Text);
    }
}

namespace {

struct FontSubstitute {
    std::string_view LayoutName;
    const char* Family;
    bool FixedPitch;
};

// Gothic faces stay Gothic and keep their pitch; the Mincho face stays Mincho.
constexpr std::array<FontSubstitute, 4> FontSubstitutes{{
    {"ＭＳ ゴシック", "IPAGothic", true},
    {"ＭＳ Ｐゴシック", "IPAPGothic", false},
    {"MS UI Gothic", "IPAPGothic", false},
    {"ＭＳ 明朝", "IPAMincho", true},
}};

TColor QColorToColor(const QColor& color) {
    // The inverse of the plain-colour branch; alpha is dropped and the high bit stays clear.
    return static_cast<TColor>(color.red()) | static_cast<TColor>(color.green()) << 8 |
           static_cast<TColor>(color.blue()) << 16;
}

} // namespace

TFont LayoutFont(const AnsiString& name, int height, TColor color) {
    QFont face(ToQString(name));
    for (const FontSubstitute& substitute : FontSubstitutes) {
        if (name == substitute.LayoutName) {
            face.setFamily(QString::fromLatin1(substitute.Family));
            if (substitute.FixedPitch) {
                // Where the face is missing, any fixed-pitch font of the same height stands in.
                face.setFixedPitch(true);
                face.setStyleHint(QFont::Monospace);
            }
        }
    }
    // A layout height of -16 and one of 16 both give a 16-pixel face.
    face.setPixelSize(height < 0 ? -height : height);
    return TFont{face, color};
}

TFont GetFont(const QWidget* control) {
    // The colour is read from WindowText, one of the two roles that SetFont writes.
    return TFont{control->font(), QColorToColor(control->palette().color(QPalette::WindowText))};
}

void SetFont(QWidget* control, const TFont& font) {
    control->setFont(font.Face);
    QPalette palette = control->palette();
    const QColor color = ColorToQColor(font.Color, control);
    // Both roles are set so that labels and text-entry controls show the same colour.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    control->setPalette(palette);
}

void TCanvas::FillRect(const TRect& rect) {
    if (FPainter) {
        // Right and Bottom are exclusive: {10, 10, 30, 20} fills 20 by 10 pixels.
        FPainter->fillRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top,
                           ColorToQColor(Brush.Color, FOwner));
    }
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    if (!FPainter || text.empty()) {
        return;
    }
    const TLaidOutText& laidOut = LaidOut(text);
    // The background covers the laid-out width by the font's cell height; empty text has already
    // returned before any fill.
    FPainter->fillRect(x, y, laidOut.Width, laidOut.Height, ColorToQColor(Brush.Color, FOwner));
    FPainter->setPen(ColorToQColor(Font.Color, FOwner));
    // The first line's ascent can differ from the font metrics' ascent, for example with fallback
    // glyphs; shifting by the difference puts the baseline at y plus the metric ascent (ascent 13
    // and line ascent 15 draw at y - 2).
    laidOut.Layout.draw(FPainter, QPointF(x, y + laidOut.Ascent - laidOut.Layout.lineAt(0).ascent()));
}

int TCanvas::TextWidth(const AnsiString& text) const {
    return LaidOut(text).Width;
}

const TCanvas::TLaidOutText& TCanvas::LaidOut(const AnsiString& text) const {
    // Linear search over the slots, skipping empty ones; a match needs the same text and the same
    // face, so changing Font lays the text out again.
    for (const std::unique_ptr<TLaidOutText>& laidOut : FLaidOut) {
        if (laidOut && laidOut->Text == text && laidOut->Face == Font.Face) {
            return *laidOut;
        }
    }
    // Misses overwrite the slots in turn and the index wraps: after slot 15 comes slot 0. A
    // returned reference stays valid until sixteen more misses reach its slot again.
    std::unique_ptr<TLaidOutText>& laidOut = FLaidOut[FOldestLaidOut];
    FOldestLaidOut = (FOldestLaidOut + 1) % LaidOutTexts;
    laidOut = std::make_unique<TLaidOutText>();
    laidOut->Face = Font.Face;
    laidOut->Text = text;
    QTextLayout& layout = laidOut->Layout;
    layout.setCacheEnabled(true); // drawing uses the shaping done for measuring
    layout.setFont(Font.Face);
    layout.setText(ToQString(text));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // The width of the single unwrapped line, rounded to whole pixels.
    laidOut->Width = qRound(layout.lineAt(0).horizontalAdvance());
    const QFontMetrics metrics(Font.Face);
    laidOut->Height = metrics.height();
    laidOut->Ascent = metrics.ascent();
    return *laidOut;
}

// Like the cell height of a Windows font: the same for every text.
int TCanvas::TextHeight(const AnsiString&) const {
    // Depends only on the face, matching the Height that LaidOut stores.
    return QFontMetrics(Font.Face).height();
}
