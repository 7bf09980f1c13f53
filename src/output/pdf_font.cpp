/*
 * Turns a font description into a loaded face and measures text with it. ReadFontDescription
 * resolves the XML to an absolute font path, Load opens that file with the shared FreeType library
 * and ties the FT_Face to a cairo face, and CharEmWidth later gets it back through the same
 * user-data key. Widths are kept per character, so repeated text costs one FreeType lookup for
 * each distinct character.
 */
#include "pdf_font.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// One FreeType library for the process: cairo may keep a font face (and so
// its FT_Face) cached after we release it, so the library must outlive them.
FT_Library FreeType() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        // The static is set once, so a failed start is not retried: Load then returns null for
        // every font.
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

std::string Utf8(const wxString& s) {
    const wxScopedCharBuffer b = s.utf8_str();
    return std::string(b.data(), b.length());
}

// Only the address of this key counts, so setting and getting the FT_Face must use this one
// object.
const cairo_user_data_key_t kFaceKey{};

void DoneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

}  // namespace

bool ReadFontDescription(const wxString& path, PdfFontDescription& out) {
    std::ifstream in(Utf8(path), std::ios::binary);
    if (!in) return false;
    // The extra parentheses round the first iterator keep the line from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxXmlDocument doc;
    {
        wxLogNull quiet;  // a bad file is reported by the result, not a log window
        if (!doc.Load(stream)) return false;
    }
    const wxXmlNode* root = doc.GetRoot();
    if (!root || root->GetName() != wxString::FromAscii("font")) return false;
    PdfFontDescription d;
    d.family = root->GetAttribute(wxString::FromAscii("family"));
    d.style = root->GetAttribute(wxString::FromAscii("style"), wxString::FromAscii("regular"));
    for (const wxXmlNode* n = root->GetChildren(); n; n = n->GetNext()) {
        // The loop does not stop at a match, so of several file elements the last one counts.
        if (n->GetType() == wxXML_ELEMENT_NODE && n->GetName() == wxString::FromAscii("file"))
            d.file = n->GetAttribute(wxString::FromAscii("name"));
    }
    if (d.family.empty() || d.file.empty()) return false;
    wxFileName file(d.file);
    if (file.IsRelative()) file.MakeAbsolute(wxFileName(path).GetPath());
    d.file = file.GetFullPath();
    // Assigned only after every check has passed; on failure the caller's description stays as it
    // was.
    out = d;
    return true;
}

std::unique_ptr<PdfFont> PdfFont::Load(const wxString& fontFile) {
    FT_Library lib = FreeType();
    if (!lib) return nullptr;
    FT_Face ft = nullptr;
    if (FT_New_Face(lib, Utf8(fontFile).c_str(), 0, &ft) != 0) return nullptr;
    // A bitmap-only font has no outlines to scale, so it is refused like an unreadable file.
    if (!FT_IS_SCALABLE(ft)) {
        FT_Done_Face(ft);
        return nullptr;
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    // The FT_Face lives exactly as long as cairo's font face.
    if (cairo_font_face_set_user_data(face, &kFaceKey, ft, DoneFace) != CAIRO_STATUS_SUCCESS) {
        // DoneFace was not attached, so both are released by hand, first the cairo face that
        // refers to the FT_Face.
        cairo_font_face_destroy(face);
        FT_Done_Face(ft);
        return nullptr;
    }
    return std::unique_ptr<PdfFont>(new PdfFont(face));
}

PdfFont::~PdfFont() { cairo_font_face_destroy(face_); }

// Without scaling the advance is in font units: 1229 of 2048 units per em gives about 0.6. A
// character the font lacks is measured as glyph 0. A failed lookup gives 0, and that is kept as
// well.
double PdfFont::CharEmWidth(wxUniChar c) const {
    const auto found = widths_.find(c.GetValue());
    if (found != widths_.end()) return found->second;
    double width = 0;
    FT_Face ft = static_cast<FT_Face>(cairo_font_face_get_user_data(face_, &kFaceKey));
    FT_Fixed advance = 0;
    const FT_UInt glyph = FT_Get_Char_Index(ft, c.GetValue());
    if (FT_Get_Advance(ft, glyph, FT_LOAD_NO_SCALE, &advance) == 0 && ft->units_per_EM > 0)
        width = static_cast<double>(advance) / ft->units_per_EM;
    widths_.emplace(c.GetValue(), width);
    return width;
}

double PdfFont::EmWidth(const wxString& text) const {
    double w = 0;
    for (const wxUniChar c : text) w += CharEmWidth(c);
    return w;
}
