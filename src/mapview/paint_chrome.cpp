// What frames the views: the sheet tabs, the single-sheet title, the button bar with the
// ring around "+"/"-", and the table / graph toggle of a control without a bar.
#include "i18n/language.h"
#include "mapview/map_glyphs.h"
#include "mapview/map_painters.h"
#include "mapview/paint_primitives.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

using namespace mapcolour;

constexpr int kTabFontSize = 9;

// Truncation toward zero, as pixel positions are derived from float cell sizes.
int toInt(double v) {
    return int(v);
}

QString translated(const QString &key) {
    return lookupText(kTableMapEditor, key);
}

} // namespace

// The tabs hang down from the line at y = 0. The current one is 2 pixels longer and 2 wider on
// each side, and its visible neighbours leave out the edge it overlaps.
void paintSheetTabs(QPainter &p, const SheetDocument &doc, const TabView &view,
                    const PaintStyle &style) {
    QFont tabFont = style.font;
    tabFont.setPointSize(9);
    p.setPen(Qt::black);
    p.drawLine(0, 0, view.layout.width, 0);
    // -1 stands for no visible neighbour on that side; it matches no index, so no edge is left out
    // for it.
    int prev = -1, next = -1;
    for (int i = doc.currentIndex - 1; i >= 0; --i)
        if (!doc.sheets[i].hidden) {
            prev = i;
            break;
        }
    for (int i = doc.currentIndex + 1; i < doc.sheetCount; ++i)
        if (!doc.sheets[i].hidden) {
            next = i;
            break;
        }
    int x = 1;
    for (int i = 0; i < doc.sheetCount; ++i) {
        const CSheet &s = doc.sheets[i];
        if (s.hidden)
            continue;
        int left = x + 1;
        int right = left + s.tabWidth;
        // Taken before the current tab is widened, so the widening doesn't move the tabs after it.
        // With widths of 50 the first two tabs span 2 to 52 and 53 to 103; if the second is
        // current it spans 51 to 105.
        x = right;
        const bool current = i == doc.currentIndex;
        if (current) {
            left -= 2;
            right += 2;
        }
        const int bottom = current ? 20 : 18;
        // The next tab's left edge would lie inside the widened current tab.
        if (i != next) {
            p.setPen(Qt::white);
            p.drawLine(left, current ? 0 : 1, left, bottom - 2);
            p.setPen(Qt::black);
            p.drawLine(left, bottom - 2, left + 2, bottom);
        }
        p.setPen(Qt::black);
        p.drawLine(left + 2, bottom, right - 2, bottom);
        // Likewise the previous tab's right edge.
        if (i != prev) {
            p.drawLine(right - 2, bottom, right, bottom - 2);
            p.drawLine(right, bottom - 2, right, 0);
            p.setPen(toColor(kGrey));
            p.drawLine(right - 1, 1, right - 1, bottom - 1);
        }
        // Wipes the black line at y = 0 above the current tab, opening it towards the view. It has
        // to follow that line and the tab's right edge, which also reaches y = 0.
        if (current) {
            p.setPen(toColor(style.background));
            p.drawLine(left + 1, 0, right, 0);
        }
        const bool noneEditable = !s.axisX.editable && !s.axisY.editable && !s.data.editable;
        QFont f = tabFont;
        // Italic marks a sheet that can't be edited, whether switched off or with both axes and
        // data locked; grey below marks just the switched-off one.
        f.setItalic(!s.enabled || noneEditable);
        p.setFont(f);
        p.setPen(s.enabled ? QColor(Qt::black) : toColor(kGrey));
        p.drawText(QRect(left, bottom - 16, right - left, 16), Qt::AlignHCenter | Qt::AlignTop,
                   translated(s.title));
    }
    p.setFont(style.font);
    p.setPen(Qt::black);
}

void paintTitle(QPainter &p, const SheetDocument &doc, const TabView &view,
                const PaintStyle &style) {
    const CSheet &s = doc.sheets[0];
    // Indents the title when the visible columns span at least 200 whole pixels; 199.2 truncates
    // to 199 and gets no indent.
    int x = toInt(view.maxVisibleCols * view.layout.cellW) >= 200 ? 10 : 0;
    if (s.options & kSheetSwitchable) {
        // The on/off box of a switchable sheet.
        drawCheckGlyph(p, QRect(x + 3, 9, 13, 13), s.enabled != 0);
        // The box ends 16 pixels from the old x, which leaves a gap of 9 before the text.
        x += 25;
    }
    QFont f = style.font;
    f.setPointSize(s.titleFont);
    p.setFont(f);
    p.setPen(Qt::black);
    // drawText takes the baseline, so adding the ascent puts the top of the line at y = 3.
    p.drawText(x, 3 + QFontMetrics(f).ascent(), translated(s.title));
    p.setFont(style.font);
}

void paintButtonBar(QPainter &p, const SheetDocument &doc, const TabView &view,
                    const PaintStyle &style) {
    if (doc.sheet == nullptr) {
        return;
    }
    // The ring around "+"/"-" repeats the look of what they act on: the live value's marker
    // when nothing is selected, else the selection's frame.
    const TabButton *plus = nullptr;
    const TabButton *minus = nullptr;
    for (const TabButton &button : view.buttons) {
        if (button.code == TabCommand::StepUp) {
            plus = &button;
        }
        if (button.code == TabCommand::StepDown) {
            minus = &button;
        }
    }
    // One ring encloses both buttons, and its bottom comes from "-", so "-" is taken to lie below
    // "+". The enabled state of "-" plays no part.
    if (plus != nullptr && minus != nullptr && plus->enabled) {
        // QRect::right() and bottom() are the last pixel inside, so 1 is added to get the outer
        // edges. With 20 x 20 buttons at (100, 10) and (100, 30), pr is 120, mb is 50 and the
        // ellipse gets the box (93, 5, 34, 50).
        const int pl = plus->rect.left(), pt = plus->rect.top(), pr = plus->rect.right() + 1;
        const int mb = minus->rect.bottom() + 1;
        if (doc.sheet->sel.isEmpty()) {
            drawLiveEllipse(p, QRect(pl - 7, pt - 5, pr - pl + 14, mb - pt + 10),
                            doc.sheet->liveState == 1 ? kLive : kBlack);
        } else {
            p.setPen(QPen(Qt::black, 3));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(QPoint(pl - 5, pt - 3), QPoint(pr + 5, mb + 3)));
            // White cuts through the frame's bottom and right edges set off the small black square
            // at its corner, so they must be drawn after the frame.
            p.setPen(QPen(Qt::white, 1));
            p.drawLine(pr + 2, mb + 2, pr + 2, mb + 5);
            p.drawLine(pr + 4, mb, pr + 7, mb);
            p.fillRect(QRect(pr + 3, mb + 1, 5, 5), Qt::black);
        }
    }
    for (size_t i = 0; i < view.buttons.size(); ++i) {
        const TabButton &button = view.buttons[i];
        // A disabled button without drawnDisabled leaves its place empty.
        if (!button.enabled && !button.drawnDisabled) {
            continue;
        }
        // pressedButton is an index into view.buttons, hence the counted loop.
        const bool down = button.down || int(i) == view.pressedButton;
        const int shift = down ? 1 : 0;
        drawDoubleBox(p, button.rect, down, style.background);
        const QColor ink = button.enabled ? QColor(Qt::black) : toColor(kGrey);
        const QRect face = button.rect.adjusted(3, 3, -3, -3).translated(shift, shift);
        p.setBrush(Qt::NoBrush);
        if (button.caption == QLatin1String("+") || button.caption == QLatin1String("-")) {
            // Drawn strokes: a plus or a minus sign.
            const QRect r = button.rect;
            const int w = r.width(), h = r.height();
            // A 20 pixel button gets strokes 3 wide. They turn white while it is down, but a
            // disabled button keeps its grey.
            p.setPen(QPen(button.enabled ? (down ? QColor(Qt::white) : QColor(Qt::black)) : ink,
                          std::min(w, h) / 10 + 1));
            // Turns shares of the button into pixels; the added 0.5 makes the truncation round to
            // nearest.
            auto at = [&](double fx, double fy) {
                return QPoint(toInt(r.left() + fx * w + 0.5 + shift),
                              toInt(r.top() + fy * h + 0.5 + shift));
            };
            p.drawLine(at(0.2, 0.5), at(0.8, 0.5));
            if (button.caption == QLatin1String("+")) {
                p.drawLine(at(0.5, 0.2), at(0.5, 0.8));
            }
            p.setPen(QPen(Qt::black, 1));
        } else if (!button.caption.isEmpty()) {
            QFont f = style.font;
            const int room = button.rect.width() - 4;
            const int w = QFontMetrics(f).horizontalAdvance(button.caption);
            // Shrinks a caption that is too wide in proportion: 9 points at 60 pixels in a room of
            // 40 becomes 6. A font sized in pixels reports a point size of -1 and is left alone.
            if (w > room && w > 0 && f.pointSize() > 0) {
                f.setPointSize(std::max(1, f.pointSize() * room / w));
            }
            p.setFont(f);
            p.setPen(ink);
            p.drawText(button.rect.translated(shift, shift), Qt::AlignCenter, button.caption);
            p.setFont(style.font);
        } else {
            drawButtonGlyph(p, button.code, face, button.enabled,
                            (view.clipboardFormat & kClipSheet) != 0);
        }
    }
    p.setPen(Qt::black);
}

void paintViewToggle(QPainter &p, const TabView &view, const PaintStyle &style) {
    Q_UNUSED(style);
    const QRect r = view.hits().viewToggleRect();
    // The modes are compared for equality, so the 3D view or a combination of views gets no
    // toggle.
    if (r.isEmpty() || (view.viewMode != kViewTable && view.viewMode != kView2D)) {
        return;
    }
    drawViewToggleGlyph(p, r, view.viewMode == kViewTable);
}

void paintSwitchedOff(QPainter &p, const TabView &view, const PaintStyle &style) {
    const QRect r = view.hits().switchedOffRect();
    if (r.isEmpty()) {
        return;
    }
    p.save();
    const int side = TabView::kSwitchedOffBox;
    drawCheckGlyph(p, QRect(r.left(), r.center().y() - side / 2, side, side), false);
    QFont f = style.font;
    f.setPointSize(TabView::kSwitchedOffFontSize);
    p.setFont(f);
    const QFontMetrics fm(f);
    p.setPen(Qt::black);
    // Centres the text line on the box: with a height of 16 and an ascent of 12 the baseline lies
    // 4 pixels below the middle.
    p.drawText(r.left() + side + TabView::kSwitchedOffGap,
               r.center().y() - fm.height() / 2 + fm.ascent(), view.switchedOffText);
    p.restore();
}
