// Where the still panel writes each of its words, in design units: the glyphs it draws are
// recorded as it draws them, and each text of the panel must lie in the box written here by
// hand, aligned as it must be. A word drawn elsewhere fails the test named for it.
#include "EditeurEssai.h"

#include <gtest/gtest.h>

#include <vector>

using korvane::essais::EditeurEssai;

namespace
{
struct Glyphe
{
    int numero;
    juce::Font police;
    juce::Point<float> origine; // on the baseline, in design units
};

/** JUCE's software renderer that also notes every glyph it draws, with the transform the
    drawing set, so that the notes are in the drawing's own units. */
struct RenduNote final : juce::LowLevelGraphicsSoftwareRenderer
{
    explicit RenduNote (const juce::Image& image)
        : juce::LowLevelGraphicsSoftwareRenderer (image)
    {
    }

    void setOrigin (juce::Point<int> o) override
    {
        transformes.back() = juce::AffineTransform::translation (o.toFloat()).followedBy (transformes.back());
        LowLevelGraphicsSoftwareRenderer::setOrigin (o);
    }
    void addTransform (const juce::AffineTransform& t) override
    {
        transformes.back() = t.followedBy (transformes.back());
        LowLevelGraphicsSoftwareRenderer::addTransform (t);
    }
    void saveState() override
    {
        transformes.push_back (transformes.back());
        LowLevelGraphicsSoftwareRenderer::saveState();
    }
    void restoreState() override
    {
        if (transformes.size() > 1)
            transformes.pop_back();
        LowLevelGraphicsSoftwareRenderer::restoreState();
    }
    void drawGlyph (int numero, const juce::AffineTransform& t) override
    {
        juce::Point<float> p { t.getTranslationX(), t.getTranslationY() };
        p.applyTransform (transformes.back());
        glyphes.push_back ({ numero, getFont(), p });
        LowLevelGraphicsSoftwareRenderer::drawGlyph (numero, t);
    }

    std::vector<juce::AffineTransform> transformes { juce::AffineTransform() };
    std::vector<Glyphe> glyphes;
};

enum class Alignement
{
    centre,
    gauche,
    hautGauche,
};

struct TextePlace
{
    std::string nom, texte;
    juce::Rectangle<float> boite;
    Alignement alignement;
};

std::ostream& operator<< (std::ostream& o, const TextePlace& t)
{
    return o << t.nom;
}

/** The panel's texts and their boxes, from its drawing. */
std::vector<TextePlace> textesDuPanneau()
{
    using A = Alignement;
    std::vector<TextePlace> v {
        { "TapeTime", "TAPE TIME", { 420, 134, 160, 14 }, A::centre },
        { "Voyant7v5", "7.5", { 426, 224, 40, 12 }, A::centre },
        { "Voyant15", "15", { 462, 224, 40, 12 }, A::centre },
        { "Voyant30", "30", { 498, 224, 40, 12 }, A::centre },
        { "VoyantPlay", "PLAY", { 534, 224, 40, 12 }, A::centre },
        { "BandeauMarque", "KORVANE", { 378, 552, 244, 32 }, A::centre },
        { "BandeauMarqueClair", "KORVANE", { 378, 552.9f, 244, 32 }, A::centre },
        { "TeteErase", "ERASE", { 429, 604, 46, 10 }, A::centre },
        { "TeteSync", "SYNC", { 477, 604, 46, 10 }, A::centre },
        { "TeteRepro", "REPRO", { 525, 604, 46, 10 }, A::centre },
        { "PlaqueMarque", "KORVANE", { 60, 757, 190, 18 }, A::gauche },
        { "PlaqueNom", juce::String (KORVANE_NOM).toUpperCase().toStdString(), { 58, 783, 240, 42 }, A::gauche },
        { "PlaqueSousTitre", "MULTITRACK TAPE RECORDER", { 60, 826, 200, 12 }, A::gauche },
        { "GrandVu", "VU", { 470, 810, 60, 24 }, A::centre },
    };
    for (int i = 0; i < 24; ++i)
    {
        const juce::Rectangle<float> face { 43.5f + 77.0f * (float) (i % 12), i > 11 ? 64.0f : 13.0f, 66.0f, 38.0f };
        v.push_back (
            { "PetitVu" + std::to_string (i + 1), std::to_string (i + 1), face.reduced (4.0f, 2.0f), A::hautGauche });
    }
    return v;
}

/** Every run of recorded glyphs that spells the text in its own font: its left end, right end
    (the last glyph's advance included) and baseline. */
struct Occurrence
{
    juce::Rectangle<float> ligne; // x from the first glyph to the last one's advance, y the baseline, h the font's
    float ascente;
};

std::vector<Occurrence> occurrences (const std::vector<Glyphe>& glyphes, const juce::String& texte)
{
    std::vector<Occurrence> trouvees;
    for (size_t i = 0; i < glyphes.size(); ++i)
    {
        juce::Array<int> numeros;
        juce::Array<float> decalages;
        glyphes[i].police.getGlyphPositions (texte, numeros, decalages);
        // JUCE draws no glyph for a blank: only the others are looked for, in their order
        std::vector<int> dessines;
        for (int k = 0; k < numeros.size() && k < texte.length(); ++k)
            if (! juce::CharacterFunctions::isWhitespace (texte[k]))
                dessines.push_back (k);
        if (dessines.empty() || i + dessines.size() > glyphes.size())
            continue;
        bool pareil = true;
        for (size_t k = 0; k < dessines.size() && pareil; ++k)
            pareil = glyphes[i + k].numero == numeros[dessines[k]];
        if (! pareil)
            continue;
        const auto& premier = glyphes[i];
        const auto& dernier = glyphes[i + dessines.size() - 1];
        const int d = dessines.back();
        const float fin = dernier.origine.x + (decalages[d + 1] - decalages[d]);
        trouvees.push_back (
            { { premier.origine.x, premier.origine.y, fin - premier.origine.x, premier.police.getHeight() },
              premier.police.getAscent() });
    }
    return trouvees;
}

struct TextesPanneau : ::testing::TestWithParam<TextePlace>
{
    static void SetUpTestSuite()
    {
        SorvettaProcessor processeur;
        std::unique_ptr<juce::AudioProcessorEditor> editeur (processeur.createEditorIfNeeded());
        juce::Image image (juce::Image::ARGB, 1000, 1060, true);
        RenduNote rendu (image);
        {
            juce::Graphics g (rendu);
            dynamic_cast<SorvettaEditor&> (*editeur).dessinerFacade (g);
        }
        glyphes = new std::vector<Glyphe> (rendu.glyphes);
        processeur.editorBeingDeleted (editeur.get());
    }
    static void TearDownTestSuite()
    {
        delete glyphes;
        glyphes = nullptr;
    }
    static std::vector<Glyphe>* glyphes;
};
std::vector<Glyphe>* TextesPanneau::glyphes = nullptr;

TEST_P (TextesPanneau, DansSaBoite)
{
    const auto& t = GetParam();
    const auto trouvees = occurrences (*glyphes, t.texte);
    ASSERT_FALSE (trouvees.empty()) << '"' << t.texte << "\" is not drawn";
    juce::String ou;
    for (const auto& o : trouvees)
    {
        // JUCE's layout of one line in a box: the line is as tall as its font (ascent above
        // the baseline, descent below) and as wide as its glyphs' advances
        const auto& r = o.ligne;
        const float ligneHaut = r.getY() - o.ascente;
        const float milieuVertical = ligneHaut + r.getHeight() / 2.0f;
        bool place = std::abs (t.alignement == Alignement::centre ? r.getCentreX() - t.boite.getCentreX()
                                                                  : r.getX() - t.boite.getX())
                     < 0.05f;
        place = place
                && std::abs (t.alignement == Alignement::hautGauche ? ligneHaut - t.boite.getY()
                                                                    : milieuVertical - t.boite.getCentreY())
                       < 0.05f;
        if (place)
            return;
        ou << " (" << r.getX() << ", " << ligneHaut << ", " << r.getWidth() << ", " << r.getHeight() << ")";
    }
    ADD_FAILURE() << t.nom << ": \"" << t.texte << "\" is not in " << t.boite.toString() << "; drawn at" << ou;
}

INSTANTIATE_TEST_SUITE_P (Facade, TextesPanneau, ::testing::ValuesIn (textesDuPanneau()),
                          [] (const ::testing::TestParamInfo<TextePlace>& cas) { return cas.param.nom; });
} // namespace
