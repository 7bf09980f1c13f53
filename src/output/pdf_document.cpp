/*
 * Lays out pages in millimetres and records text and lines per page; nothing is drawn until
 * SaveAsFile replays the records through Cairo into a PDF. The delay lets the page-count alias be
 * replaced when the final number is known. Cell places text and moves the position, Write breaks
 * flowing text into cells, and both can start a new page through CheckPageBreak. AddPage runs the
 * old page's footer and then the new page's header, and SaveAsFile runs the last footer. A font
 * must be added and then set before text shows; without one, Cell moves on but records nothing.
 */
#include "pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include "output/pdf_font.h"
#include "core/safe_file.h"

namespace {

// A point is 1/72 inch and an inch 25.4 mm, so a 10 mm margin is about 28.35 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

// Cairo calls this with each piece of output. A failed write becomes the surface's error status,
// which SaveAsFile checks once at the end.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<SafeFileWriter*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                      : CAIRO_STATUS_WRITE_ERROR;
}

cairo_line_cap_t CairoCap(PdfLineStyle::Cap cap) {
    switch (cap) {
        case PdfLineStyle::CapRound:
            return CAIRO_LINE_CAP_ROUND;
        case PdfLineStyle::CapSquare:
            return CAIRO_LINE_CAP_SQUARE;
        case PdfLineStyle::CapButt:
            break;
    }
    return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t CairoJoin(PdfLineStyle::Join join) {
    switch (join) {
        case PdfLineStyle::JoinRound:
            return CAIRO_LINE_JOIN_ROUND;
        case PdfLineStyle::JoinBevel:
            return CAIRO_LINE_JOIN_BEVEL;
        case PdfLineStyle::JoinMiter:
            break;
    }
    return CAIRO_LINE_JOIN_MITER;
}

}  // namespace

// 10 mm margins and a 1 mm cell margin, 2 cm above the bottom edge for breaks.
PdfDocument::PdfDocument()
    : lMargin_(10), tMargin_(10), rMargin_(10), bMargin_(20), cMargin_(kCellMargin) {}

PdfDocument::~PdfDocument() = default;

// Nothing changes unless both steps succeed. Adding a family again points its name at the new
// font, while texts already recorded keep the index of the old one, so fonts_ must never shrink or
// be reordered.
bool PdfDocument::AddFont(const wxString& family, const wxString& descriptionFile) {
    PdfFontDescription d;
    if (!ReadFontDescription(descriptionFile, d)) return false;
    std::unique_ptr<PdfFont> font = PdfFont::Load(d.file);
    if (!font) return false;
    fonts_.push_back(std::move(font));
    families_[family.Upper()] = static_cast<int>(fonts_.size()) - 1;
    return true;
}

bool PdfDocument::SetFont(const wxString& family, double sizePt) {
    const auto found = families_.find(family.Upper());
    if (found == families_.end()) return false;
    font_ = found->second;
    // Kept in millimetres like all other lengths: 10 pt becomes about 3.53 mm.
    fontSizeMm_ = sizePt / kPointsPerMm;
    return true;
}

double PdfDocument::TextWidth(const wxString& text, int font, double size) const {
    if (font < 0) return 0;
    return fonts_[static_cast<size_t>(font)]->EmWidth(text) * size;
}

void PdfDocument::SetAutoPageBreak(bool on, double bottomMargin) {
    autoPageBreak_ = on;
    bMargin_ = bottomMargin;
}

void PdfDocument::AliasNbPages(const wxString& alias) { nbAlias_ = alias; }

void PdfDocument::SetY(double y) {
    x_ = lMargin_;
    y_ = y;
}

void PdfDocument::SetXY(double x, double y) {
    // SetY returns x to the left margin, so it has to come before SetX.
    SetY(y);
    SetX(x);
}

// Header and footer cells keep their margin when a page break comes in the
// middle of flowing text, which writes without one.
void PdfDocument::ClosePage() {
    if (pages_.empty()) return;
    const double cellMargin = cMargin_;
    cMargin_ = kCellMargin;
    // The footer lies below the break limit. Without this flag its cells would start a new page,
    // which would call the footer again without end.
    inFooter_ = true;
    Footer();
    inFooter_ = false;
    cMargin_ = cellMargin;
}

void PdfDocument::AddPage() {
    ClosePage();
    // Added only after ClosePage, because cells go to the last page and the footer belongs on the
    // old one.
    pages_.emplace_back();
    x_ = lMargin_;
    y_ = tMargin_;
    const double cellMargin = cMargin_;
    cMargin_ = kCellMargin;
    // Keeps the header's own cells from breaking the page. Text starts wherever the header leaves
    // the position.
    inHeader_ = true;
    Header();
    inHeader_ = false;
    cMargin_ = cellMargin;
}

void PdfDocument::CheckPageBreak(double h) {
    // Also guarantees that Cell finds a page to write on.
    if (pages_.empty()) AddPage();
    // A cell ending exactly on the limit still fits. AcceptPageBreak is asked last, only when a
    // break is really due.
    if (y_ + h > kPageHeight - bMargin_ && !inHeader_ && !inFooter_ && AcceptPageBreak()) {
        // A break in the middle of a table row goes on in the same column at the top of the new
        // page.
        const double x = x_;
        AddPage();
        x_ = x;
    }
}

void PdfDocument::Cell(double w, double h, const wxString& text, int ln, PdfAlign align) {
    CheckPageBreak(h);
    if (w == 0) w = kPageWidth - rMargin_ - x_;
    if (!text.empty() && font_ >= 0) {
        // The baseline lies a little below the middle: with h 5 and size 4 it is 2.5 + 1.2 = 3.7
        // mm under the top. Both edges are stored because right-aligned text can be placed only
        // when the page count is in it.
        pages_.back().texts.push_back(TextOp{x_ + cMargin_, x_ + w - cMargin_,
                                             y_ + 0.5 * h + 0.3 * fontSizeMm_, fontSizeMm_, align,
                                             font_, text});
    }
    // With ln 0 the position moves to the right of the cell, with 1 to the start of the next line,
    // with 2 straight down at the same x.
    if (ln > 0) {
        y_ += h;
        if (ln == 1) x_ = lMargin_;
    } else {
        x_ += w;
    }
}

// Here j is the start of the current line, i the character being measured, sep the last space in
// the line or -1, and len the width from j. Only the first line may begin away from the left
// margin, so nl == 1 marks the one time the width has to be worked out again.
void PdfDocument::Write(double h, const wxString& text) {
    const double savedCellMargin = cMargin_;
    cMargin_ = 0;
    double w = kPageWidth - rMargin_ - x_;
    double wmax = w;
    const size_t nb = text.length();
    size_t i = 0, j = 0;
    long sep = -1;
    double len = 0;
    int nl = 1;
    auto toLeftMargin = [&] {
        x_ = lMargin_;
        w = kPageWidth - rMargin_ - x_;
        wmax = w;
    };
    while (i < nb) {
        const wxUniChar c = text[i];
        if (c == L'\n') {
            // An empty stretch still makes a cell, so a blank line moves the position down.
            Cell(w, h, text.Mid(j, i - j), 2);
            ++i;
            sep = -1;
            j = i;
            len = 0;
            if (nl == 1) toLeftMargin();
            ++nl;
            continue;
        }
        // Noted before the width test, so a space that itself overflows is the break and the words
        // before it stay whole.
        if (c == L' ') sep = static_cast<long>(i);
        if (font_ >= 0) len += fonts_[static_cast<size_t>(font_)]->CharEmWidth(c) * fontSizeMm_;
        if (len <= wmax) {
            ++i;
            continue;
        }
        // The line is full: break at the last space, or inside a word
        // that is wider than the whole line.
        if (sep == -1) {
            if (x_ > lMargin_) {
                // Begun mid-line: the word starts again on the next line.
                toLeftMargin();
                // j and len are kept, as they already cover the part of the word measured so far.
                // The next Cell checks whether the lowered line still fits the page.
                y_ += h;
                ++i;
                ++nl;
                continue;
            }
            // A character wider than the line is written all the same; otherwise the loop would
            // never advance.
            if (i == j) ++i;
            Cell(w, h, text.Mid(j, i - j), 2);
        } else {
            Cell(w, h, text.Mid(j, static_cast<size_t>(sep) - j), 2);
            // Goes back to just after the space, which is dropped, and measures the carried-over
            // word again for the next line.
            i = static_cast<size_t>(sep) + 1;
        }
        sep = -1;
        j = i;
        len = 0;
        if (nl == 1) toLeftMargin();
        ++nl;
    }
    // The rest gets a cell of its own width and no line change, so the next Write continues right
    // behind it. Text ending in a line break leaves nothing here.
    if (i != j) Cell(TextWidth(text.Mid(j), font_, fontSizeMm_), h, text.Mid(j), 0);
    cMargin_ = savedCellMargin;
}

void PdfDocument::Line(double x1, double y1, double x2, double y2) {
    // Lines use fixed page coordinates: they neither move the position nor cause a break.
    if (pages_.empty()) AddPage();
    pages_.back().lines.push_back(LineOp{x1, y1, x2, y2, lineStyle_});
}

SaveResult PdfDocument::SaveAsFile(const wxString& path) {
    // Saving a second time must not add the last footer again.
    if (!closed_) {
        if (pages_.empty()) AddPage();
        ClosePage();
        closed_ = true;
    }
    SafeFileWriter file(path);
    const WriteResult opened = file.Open();
    if (opened != WriteResult::Ok) return SaveResultOf(opened);

    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        WriteToFile, &file, kPageWidth * kPointsPerMm, kPageHeight * kPointsPerMm);
    cairo_t* cr = cairo_create(surface);
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted metrics keep Cairo's letter advances from being rounded to the device grid, so
    // drawn text keeps to the widths used in layout.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    // From here on Cairo takes the recorded millimetres and font sizes as they are.
    cairo_scale(cr, kPointsPerMm, kPointsPerMm);
    cairo_set_source_rgb(cr, 0, 0, 0);

    const wxString pageCount = wxString::Format(wxString::FromAscii("%d"), PageNo());
    for (const Page& page : pages_) {
        int font = -1;
        double size = -1;
        for (const TextOp& t : page.texts) {
            if (t.font != font) {
                font = t.font;
                cairo_set_font_face(cr, fonts_[static_cast<size_t>(font)]->Face());
                size = -1;
            }
            if (t.size != size) {
                size = t.size;
                cairo_set_font_size(cr, size);
            }
            wxString text = t.text;
            // Replaced before measuring, so a right-aligned "1/12" ends at the edge by its real
            // width and not the alias's.
            if (!nbAlias_.empty()) text.Replace(nbAlias_, pageCount);
            const double x = t.align == PdfAlign::Right
                                 ? t.right - TextWidth(text, t.font, t.size)
                                 : t.left;
            cairo_move_to(cr, x, t.baseline);
            cairo_show_text(cr, text.utf8_str());
        }
        for (const LineOp& l : page.lines) {
            cairo_set_line_width(cr, l.style.width);
            cairo_set_line_cap(cr, CairoCap(l.style.cap));
            cairo_set_line_join(cr, CairoJoin(l.style.join));
            cairo_move_to(cr, l.x1, l.y1);
            cairo_line_to(cr, l.x2, l.y2);
            cairo_stroke(cr);
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes the remaining output through WriteToFile, so file must still exist and the
    // status is conclusive only afterwards. Commit is reached only if all of it succeeded.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) return SaveResult::CannotCreate;
    return SaveResultOf(file.Commit());
}
