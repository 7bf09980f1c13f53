#pragma once
// A TrueType font for the PDF documents, loaded with FreeType (cairo's toy
// font API would silently substitute another font for a missing name), and
// the font description file that names it.
#include <wx/string.h>

#include <memory>
#include <unordered_map>

typedef struct _cairo_font_face cairo_font_face_t;

struct PdfFontDescription {
    wxString family;
    wxString style;
    wxString file;  // absolute
};

// Reads a description such as fonts/luximr.xml; false when it is unreadable
// or names no font file. A relative file name is taken from its folder.
bool ReadFontDescription(const wxString& path, PdfFontDescription& out);

class PdfFont {
public:
    // Null when the file is missing or not a font FreeType can read.
    static std::unique_ptr<PdfFont> Load(const wxString& fontFile);
    ~PdfFont();
    PdfFont(const PdfFont&) = delete;
    PdfFont& operator=(const PdfFont&) = delete;

    // Advance width of the text at a font size of 1 unit (em units).
    double EmWidth(const wxString& text) const;
    double CharEmWidth(wxUniChar c) const;
    cairo_font_face_t* Face() const { return face_; }

private:
    explicit PdfFont(cairo_font_face_t* face) : face_(face) {}

    cairo_font_face_t* face_;
    mutable std::unordered_map<wxUniChar::value_type, double> widths_;
};
