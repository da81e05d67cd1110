// The analyses with the real engines, on generated tracks. Short captures keep the suite fast.
#include "autocalibration/Analyses.h"
#include "support/AccesEssaisProcesseur.h"
#include "autocalibration/MesureTassement.h"
#include "core/SorvettaProcessor.h"
#include "engine/TablesBande.h"
#include "support/SignauxEssai.h"

#include "Signaux.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korvane;

using namespace korvane::autoreglage;

namespace
{
// The expected texts carry accented letters, arrows and the "−" sign. They are decoded as UTF-8
// here so that they compare equal to the analysis output.
juce::String francais (const char* utf8)
{
    return juce::String::fromUTF8 (utf8);
}

// The 0 VU peak as a float, so that levels in this file read as multiples of it.
const float creteVu = (float) creteZeroVu;

/** Every success: one "drive" pair, a whole half decibel within the parameter's range. */
void verifierDrive (const Resultat& r)
{
    // ASSERT so that a failed analysis returns before `reglages[0]` is read.
    ASSERT_TRUE (r.erreur.isEmpty()) << r.erreur;
    ASSERT_EQ (r.reglages.size(), 1u);
    EXPECT_EQ (r.reglages[0].first, "drive");
    const double d = r.reglages[0].second;
    EXPECT_GE (d, -12.0);
    EXPECT_LE (d, 24.0);
    // Twice a whole half decibel has no fractional part: 7.5 gives 15.0, so fmod is 0, while 7.25
    // gives 14.5, so fmod is 0.5 and the check fails.
    EXPECT_EQ (std::fmod (2.0 * d, 1.0), 0.0) << d;
}

/** The squash figure written in the text, read back ("… tassées de 2,1 dB …"). */
double tassementEcrit (const Resultat& r)
{
    // Example: "Input +22,5 dB → crêtes tassées de 2,2 dB (…" keeps "2,2", turns it into "2.2" and
    // reads 2.2. Without the marker the text is empty and the result is 0.0.
    return r.texte.fromFirstOccurrenceOf (francais ("tassées de "), false, false)
        .upToFirstOccurrenceOf (" dB", false, false)
        .replaceCharacter (',', '.')
        .getDoubleValue();
}

double drive (const Resultat& r)
{
    // NaN when there is no setting. A missing drive therefore fails EXPECT_EQ and EXPECT_NEAR even
    // against another missing drive.
    return r.reglages.empty() ? std::nan ("") : r.reglages[0].second;
}
} // namespace

// A cleared buffer and a buffer with no samples must both measure exactly 0.0 in each sound.
TEST (MesureTassement, LeSilenceEtUneCaptureVideNeTassentRien)
{
    juce::AudioBuffer<float> silence (2, 24000);
    silence.clear();
    EXPECT_EQ (mesurerTassement (silence, 48000.0, {}), 0.0);
    EXPECT_EQ (mesurerTassement (juce::AudioBuffer<float> (2, 0), 48000.0, {}), 0.0);
    EXPECT_EQ (mesurerTassement11 (silence, 48000.0, {}), 0.0);
}

TEST (MesureTassement, CroitAvecLeDriveDansLesDeuxSons)
{
    // Half a second with an 11 dB crest factor, peaking at twice the 0 VU peak.
    const auto piste = signaux::crete (0.5, 11.0, 2.0f * creteVu);
    Magnetophone::Reglages r;
    Magnetophone11::Reglages r11;
    // Starting at −1 lets the first measurement pass even if it is 0.
    double avant = -1.0, avant11 = -1.0;
    for (float d : { -12.0f, 0.0f, 12.0f, 24.0f })
    {
        r.drive = r11.drive = d;
        const double s = mesurerTassement (piste, 48000.0, r), s11 = mesurerTassement11 (piste, 48000.0, r11);
        // The squash must never drop as the drive rises through −12, 0, +12 and +24 dB, checked
        // separately for each sound.
        EXPECT_GE (s, avant) << d;
        EXPECT_GE (s11, avant11) << d;
        avant = s;
        avant11 = s11;
    }
    // After the loop these hold the +24 dB figures, which must exceed 1 dB.
    EXPECT_GT (avant, 1.0);
    EXPECT_GT (avant11, 1.0);
}

TEST (MesureTassement, UnAbandonLeveArreteLeRenduAvantSonPremierBloc)
{
    Abandon leve;
    leve.lever();
    const auto forte = signaux::sinus (0.5, 4.0f * creteVu);
    // Without an abandon the same loud sine squashes by more than 0.5 dB, so the zeros below can
    // only come from the raised abandon.
    ASSERT_GT (mesurerTassement (forte, 48000.0, {}), 0.5);
    ASSERT_GT (mesurerTassement11 (forte, 48000.0, {}), 0.5);
    EXPECT_EQ (mesurerTassement (forte, 48000.0, {}, leve), 0.0) << "no block was rendered";
    EXPECT_EQ (mesurerTassement11 (forte, 48000.0, {}, leve), 0.0);

    // The same through an abandon that holds it only through an enclosing one.
    Abandon englobant, essai (&englobant);
    englobant.lever();
    EXPECT_EQ (mesurerTassement (forte, 48000.0, {}, essai), 0.0);

    // With a raised abandon both analyses must return no setting and some error text.
    for (const auto& r : { analyser (forte, 48000.0, {}, leve), analyser11 (forte, 48000.0, 30.0f, false, leve) })
    {
        EXPECT_TRUE (r.reglages.empty());
        EXPECT_FALSE (r.erreur.isEmpty());
    }
}

TEST (MesureTassement, UneIntroCalmeNeBaissePasLeTassement)
{
    const auto piste = signaux::crete (0.5, 11.0, 2.0f * creteVu);
    // A 0.6 s sine at 0.05 of the 0 VU peak is placed before the track. The measurement must stay
    // within 10 % of the figure without it.
    const auto avecIntro = signaux::enchainer (signaux::sinus (0.6, 0.05f * creteVu), piste);
    Magnetophone::Reglages r;
    r.drive = 9.0f;
    const double seul = mesurerTassement (piste, 48000.0, r);
    EXPECT_GT (seul, 0.5);
    EXPECT_NEAR (mesurerTassement (avecIntro, 48000.0, r), seul, 0.1 * seul);
}

TEST (Analyse, UnSinusStableEstTasseDEnvironDeuxDecibels)
{
    // A sine peaking at exactly the 0 VU peak. Its crest factor is about 3 dB (20·log10 √2 ≈
    // 3.01), and the chosen drive must squash it by 2 ± 0.6 dB with no "(piste …)" remark.
    const auto r = analyser (signaux::sinus (0.5, creteVu), 48000.0, {});
    verifierDrive (r);
    EXPECT_TRUE (r.texte.startsWith ("Input ")) << r.texte;
    EXPECT_TRUE (r.texte.contains (francais ("(facteur de crête de la piste : 3 dB)"))) << r.texte;
    EXPECT_NEAR (tassementEcrit (r), 2.0, 0.6) << r.texte;
    EXPECT_FALSE (r.texte.contains ("(piste")) << r.texte;
}

TEST (Analyse, LesPistesPlusPointuesVisentPlusDeTassement)
{
    const struct
    {
        double crete;
        double cible;
    } cas[] = { { 11.0, 3.0 }, { 14.0, 4.0 } };
    for (const auto& c : cas)
    {
        const auto r = analyser (signaux::crete (0.5, c.crete, 2.0f * creteVu), 48000.0, {});
        verifierDrive (r);
        EXPECT_NEAR (tassementEcrit (r), c.cible, 0.6) << r.texte;
        // The cast turns 11.0 into "11", the whole-decibel form the text uses.
        EXPECT_TRUE (r.texte.contains ("piste : " + juce::String ((int) c.crete) + " dB)")) << r.texte;
    }
}

TEST (Analyse, UneIntroCalmeNeChangePasLeDriveChoisi)
{
    const auto piste = signaux::crete (0.6, 11.0, 2.0f * creteVu);
    // A 0.8 s quiet intro may move the chosen drive by at most one half-decibel step.
    const auto avecIntro = signaux::enchainer (signaux::sinus (0.8, 0.05f * creteVu), piste);
    const auto seul = analyser (piste, 48000.0, {});
    const auto apres = analyser (avecIntro, 48000.0, {});
    verifierDrive (apres);
    EXPECT_NEAR (drive (apres), drive (seul), 0.5);
}

TEST (Analyse, MesureAQuinzeIpsEnReproEtLeDitAvantLaNoteDePisteEtLinkEnDernier)
{
    // The amplitude is absolute (0.002), not in 0 VU peaks, so the track is soft enough to push
    // the drive to the top of its range.
    const auto douce = signaux::sinus (0.5, 0.002f);
    Magnetophone::Reglages r;
    r.ips = 0;
    r.ecoute = 0;
    r.lien = false;
    const auto res = analyser (douce, 48000.0, r);
    verifierDrive (res);
    EXPECT_EQ (drive (res), 24.0);
    // Fixes the order of the remarks: speed, then Repro, then the track note, with the LINK remark
    // last.
    EXPECT_TRUE (res.texte.endsWith (francais (" (mesuré à 15 ips : IPS est sur OFF) (mesuré en REPRO)"
                                               " (piste très douce : la bande n'y peut guère plus)"
                                               " — LINK éteint : le volume monte avec INPUT")))
        << res.texte;

    // The same measurement as with 15 ips and Repro set by hand.
    const auto piste = signaux::crete (0.5, 11.0, 2.0f * creteVu);
    // `entree` (ips 0, ecoute 1) must be measured exactly like `repro` (ips 2, ecoute 3). The only
    // difference is the two remarks appended to the text.
    Magnetophone::Reglages entree;
    entree.ips = 0;
    entree.ecoute = 1;
    Magnetophone::Reglages repro;
    repro.ips = 2;
    repro.ecoute = 3;
    const auto a = analyser (piste, 48000.0, entree), b = analyser (piste, 48000.0, repro);
    EXPECT_EQ (drive (a), drive (b));
    EXPECT_EQ (a.texte, b.texte + francais (" (mesuré à 15 ips : IPS est sur OFF) (mesuré en REPRO)"));
}

// With ecoute at 2 the analysis must not report a switch to Repro.
TEST (Analyse, SyncEstMesureTelQuel)
{
    Magnetophone::Reglages r;
    r.ecoute = 2;
    const auto res = analyser (signaux::sinus (0.5, 0.002f), 48000.0, r);
    EXPECT_FALSE (res.texte.contains ("REPRO")) << res.texte;
}

TEST (Analyse, BoutsDeLaPlage)
{
    // The two ends of the range: a very soft sine reaches +24 dB with the soft-track remark, and
    // one at 40 × the 0 VU peak falls to −12 dB with the loud-track remark.
    const auto douce = analyser (signaux::sinus (0.5, 0.002f), 48000.0, {});
    verifierDrive (douce);
    EXPECT_EQ (drive (douce), 24.0);
    EXPECT_TRUE (douce.texte.startsWith (francais ("Input +24 dB → crêtes tassées de "))) << douce.texte;
    EXPECT_TRUE (douce.texte.endsWith (francais (" (piste très douce : la bande n'y peut guère plus)"))) << douce.texte;

    const auto forte = analyser (signaux::sinus (0.5, 40.0f * creteVu), 48000.0, {});
    verifierDrive (forte);
    EXPECT_EQ (drive (forte), -12.0);
    // The "−" in the expected text is not an ASCII hyphen, hence the UTF-8 decoding.
    EXPECT_TRUE (forte.texte.startsWith (francais ("Input −12 dB → crêtes tassées de "))) << forte.texte;
    EXPECT_TRUE (forte.texte.endsWith (francais (" (piste déjà très forte)"))) << forte.texte;
}

TEST (Analyse, UneCaptureMonoDonneLeResultatDuMemeSignalEnStereo)
{
    // The same generator in stereo and in mono, 0.3 s long. In both sounds the mono capture must
    // give the stereo text.
    const auto stereo = signaux::crete (0.3, 11.0, 2.0f * creteVu, 2);
    const auto mono = signaux::crete (0.3, 11.0, 2.0f * creteVu, 1);
    const auto a = analyser (mono, 48000.0, {});
    verifierDrive (a);
    EXPECT_EQ (a.texte, analyser (stereo, 48000.0, {}).texte);

    const auto a11 = analyser11 (mono, 48000.0, 30.0f, false);
    verifierDrive (a11);
    EXPECT_EQ (a11.texte, analyser11 (stereo, 48000.0, 30.0f, false).texte);
}

TEST (Analyse, RienEntendu)
{
    juce::AudioBuffer<float> silence (2, 48000);
    silence.clear();
    // One second of silence in each sound, and 0.09 s of a 0.5 sine. The short sine must also
    // count as nothing heard, despite its level.
    for (const auto& r : { analyser (silence, 48000.0, {}), analyser11 (silence, 48000.0, 30.0f, false),
                           analyser (signaux::sinus (0.09, 0.5f), 48000.0, {}) })
    {
        EXPECT_EQ (r.erreur, francais ("je n'ai rien entendu : lance un passage où ta piste joue"));
        EXPECT_TRUE (r.reglages.empty());
    }
}

TEST (Analyse, UnNiveauConstantNEstRienEntenduEtUnSinusADixHuitDecibelsSousLePleinNiveauReussit)
{
    // A square wave at any of these constant levels, from 0.001 to 1.0, must count as nothing
    // heard in both sounds.
    for (const float niveau : { 0.645f, 0.001f, 0.1f, 1.0f })
        for (const auto& r : { analyser (signaux::carre (0.3, niveau), 48000.0, {}),
                               analyser11 (signaux::carre (0.3, niveau), 48000.0, 30.0f, false) })
        {
            EXPECT_EQ (r.erreur, francais ("je n'ai rien entendu : lance un passage où ta piste joue")) << niveau;
            EXPECT_TRUE (r.reglages.empty());
        }

    // 10^(−18/20) ≈ 0.126: a sine peaking 18 dB below full scale must succeed in both sounds.
    const float moinsDixHuit = (float) std::pow (10.0, -18.0 / 20.0);
    verifierDrive (analyser (signaux::sinus (0.3, moinsDixHuit), 48000.0, {}));
    verifierDrive (analyser11 (signaux::sinus (0.3, moinsDixHuit), 48000.0, 30.0f, false));
}

TEST (AnalyseSelonMoteur, SuitLaVersionDuSonEtLaisseLesParametres)
{
    SorvettaProcessor processeur;
    // Sets each parameter by its id in plain units.
    auto regler = [&] (const char* id, float valeur) { korvane::essais::regler (processeur, id, valeur); };
    regler ("ips", 0.0f);
    regler ("ecoute", 0.0f);
    regler ("lien", 0.0f);

    const auto piste = signaux::crete (0.3, 11.0, 2.0f * creteVu);
    // `analyserSelonMoteur` takes the processor's analysis input, so this analysis runs with the
    // settings just set.
    const auto v2 = analyserSelonMoteur (processeur.entreeAnalyse(), piste, 48000.0);
    verifierDrive (v2);
    EXPECT_TRUE (v2.texte.startsWith ("Input ")) << v2.texte;
    EXPECT_TRUE (v2.texte.contains ("IPS est sur OFF")) << v2.texte;
    EXPECT_TRUE (v2.texte.contains ("LINK")) << v2.texte;
    // The analysis may measure at 15 ips and in Repro, but it must not write those settings back
    // into the parameters.
    EXPECT_EQ (processeur.valeursParametres().brute (korvane::parametres::Parametre::ips).load(), 0.0f);
    EXPECT_EQ (processeur.valeursParametres().brute (korvane::parametres::Parametre::ecoute).load(), 0.0f);
    EXPECT_EQ (processeur.valeursParametres().brute (korvane::parametres::Parametre::lien).load(), 0.0f);

    // Switches the processor to engine 1 through the test access.
    AccesEssaisProcesseur::moteur (processeur) = 1;
    regler ("vitesse", 1.0f);
    regler ("grain", 60.0f);
    const auto v1 = analyserSelonMoteur (processeur.entreeAnalyse(), piste, 48000.0);
    verifierDrive (v1);
    EXPECT_TRUE (v1.texte.startsWith ("Drive ")) << v1.texte;
    for (const char* absent : { "IPS", "REPRO", "LINK" })
        EXPECT_FALSE (v1.texte.contains (absent)) << v1.texte;
    // Equality with `analyser11 (…, 60.0f, true)` shows that the 1.1 analysis takes the `grain`
    // and `vitesse` parameters set just above.
    EXPECT_EQ (v1.texte, analyser11 (piste, 48000.0, 60.0f, true).texte);
}

TEST (Analyse, UnEchantillonQueLesMoteursLisentCommeLeSilenceEstEntenduCommeLeSilence)
{
    // A track of 14 dB crest with one sample replaced; the analysis must give what it gives
    // with that sample silent, as the engines play it, in both sounds.
    const auto piste = signaux::crete (0.6, 14.0, 2.0f * creteVu);
    // Sample 15634, inside the 28800 samples of the 0.6 s track.
    constexpr int position = 3 * 4800 + 1234;
    auto silence = piste;
    // The reference: the same track with that sample silent on both channels.
    for (int c = 0; c < 2; ++c)
        silence.setSample (c, position, 0.0f);
    const auto temoin = analyser (silence, 48000.0, {});
    const auto temoin11 = analyser11 (silence, 48000.0, 30.0f, false);
    verifierDrive (temoin);
    ASSERT_TRUE (temoin.texte.contains (francais ("(facteur de crête de la piste : 14 dB)"))) << temoin.texte;

    const float inf = std::numeric_limits<float>::infinity();
    // NaN, both infinities, 1e6 and −3e38 are placed in the left channel. Each must give the
    // reference's drive and text, that is, be heard as the silent sample.
    for (float x : { std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1.0e6f, -3.0e38f })
    {
        SCOPED_TRACE (x);
        auto entendue = piste;
        entendue.setSample (0, position, x);
        // The right channel stays silent, so the left channel's value is the only difference from
        // the reference.
        entendue.setSample (1, position, 0.0f);
        const auto r = analyser (entendue, 48000.0, {});
        EXPECT_EQ (drive (r), drive (temoin)) << r.texte;
        EXPECT_EQ (r.texte, temoin.texte);
        const auto r11 = analyser11 (entendue, 48000.0, 30.0f, false);
        EXPECT_EQ (drive (r11), drive (temoin11)) << r11.texte;
        EXPECT_EQ (r11.texte, temoin11.texte);
    }
}
