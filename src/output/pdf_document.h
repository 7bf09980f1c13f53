#pragma once
// A small PDF document over cairo's PDF surface with the page model of the
// classic PDF writers: A4 portrait in millimetres, margins, a current
// position, automatic page breaks through a hook, Header/Footer hooks,
// flowing text, cells and lines. Pages are laid out first and drawn on save,
// so the page-count alias is known when a page is drawn.
#include <wx/string.h>

#include <map>
#include <memory>
#include <vector>

#include "output/save_result.h"

class PdfFont;

enum class PdfAlign { Left, Right };

struct PdfLineStyle {
    enum Cap { CapButt, CapRound, CapSquare };
    enum Join { JoinMiter, JoinRound, JoinBevel };
    double width = 0.2;  // mm
    Cap cap = CapButt;
    Join join = JoinMiter;
};

class PdfDocument {
public:
    PdfDocument();
    virtual ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Registers a family from a font description file (see pdf_font.h).
    bool AddFont(const wxString& family, const wxString& descriptionFile);
    // False when the family was not registered.
    bool SetFont(const wxString& family, double sizePt);

    void SetLeftMargin(double margin) { lMargin_ = margin; }
    void SetTopMargin(double margin) { tMargin_ = margin; }
    void SetRightMargin(double margin) { rMargin_ = margin; }
    double GetLeftMargin() const { return lMargin_; }
    double GetTopMargin() const { return tMargin_; }
    void SetAutoPageBreak(bool on, double bottomMargin);
    // Text equal to the alias is replaced by the number of pages when drawn.
    void AliasNbPages(const wxString& alias);

    void AddPage();
    int PageNo() const { return static_cast<int>(pages_.size()); }
    double GetPageWidth() const { return kPageWidth; }
    double GetPageHeight() const { return kPageHeight; }

    double GetX() const { return x_; }
    double GetY() const { return y_; }
    void SetX(double x) { x_ = x; }
    // Also returns x to the left margin.
    void SetY(double y);
    void SetXY(double x, double y);

    // Breaks the page (or whatever AcceptPageBreak does instead) when h more
    // would cross the bottom margin.
    void CheckPageBreak(double h);
    // A cell w wide (0: up to the right margin) and h high at the current
    // position. ln 0: continue to the right, 1: next line at the left margin,
    // 2: below, x unchanged. Breaks the page first when it would cross the
    // bottom margin and AcceptPageBreak agrees.
    void Cell(double w, double h, const wxString& text, int ln = 0,
              PdfAlign align = PdfAlign::Left);
    // Flowing text from the current position: "\n" and the right margin break
    // lines, which continue at the left margin, line height h.
    void Write(double h, const wxString& text);
    void Line(double x1, double y1, double x2, double y2);
    const PdfLineStyle& GetLineStyle() const { return lineStyle_; }
    void SetLineStyle(const PdfLineStyle& style) { lineStyle_ = style; }

    // Draws every page and replaces the file crash-safe.
    SaveResult SaveAsFile(const wxString& path);

protected:
    virtual void Header() {}
    virtual void Footer() {}
    // Asked when a cell would cross the bottom margin; true starts a new page.
    virtual bool AcceptPageBreak() { return autoPageBreak_; }

private:
    struct TextOp {
        double left, right, baseline, size;
        PdfAlign align;
        int font;
        wxString text;
    };
    struct LineOp {
        double x1, y1, x2, y2;
        PdfLineStyle style;
    };
    struct Page {
        std::vector<TextOp> texts;
        std::vector<LineOp> lines;
    };
    static constexpr double kPageWidth = 210.0;
    static constexpr double kPageHeight = 297.0;
    static constexpr double kCellMargin = 1.0;

    void ClosePage();
    double TextWidth(const wxString& text, int font, double size) const;

    std::vector<std::unique_ptr<PdfFont>> fonts_;
    std::map<wxString, int> families_;
    int font_ = -1;
    double fontSizeMm_ = 0;
    double lMargin_, tMargin_, rMargin_, bMargin_, cMargin_;
    bool autoPageBreak_ = true;
    wxString nbAlias_;
    double x_ = 0, y_ = 0;
    PdfLineStyle lineStyle_;
    std::vector<Page> pages_;
    bool inHeader_ = false, inFooter_ = false, closed_ = false;
};
