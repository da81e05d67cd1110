// korvane_rendu <bundle.vst3> <output file>: loads the bundle through JUCE's VST3 hosting and
// renders the same stereo signal at 44.1, 48 and 96 kHz with the default settings and with
// every parameter at 0.15, 0.5 and 0.85, then writes each output and saved state, raw, one
// after the other. Two builds that sound and save the same write the same bytes.
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>

namespace
{
/** A few tones, a loud burst and white noise from a fixed seed: the same input every run. */
void remplirEntree (juce::AudioBuffer<float>& entree, double frequence, int debut)
{
    juce::uint32 graine = 12345u + (juce::uint32) debut;
    for (int i = 0; i < entree.getNumSamples(); ++i)
    {
        const double t = (debut + i) / frequence;
        const double niveau = (t > 0.6 && t < 0.8) ? 1.0 : 0.25;
        graine = graine * 1664525u + 1013904223u;
        const double bruit = ((double) (graine >> 8) / 16777216.0 - 0.5) * 0.05;
        const double g = niveau
                             * (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t)
                                + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 1870.0 * t))
                         + bruit;
        const double d = niveau * 0.6 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * t + 0.3) - bruit;
        entree.setSample (0, i, (float) g);
        entree.setSample (1, i, (float) d);
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <bundle.vst3> <output file>\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    juce::OwnedArray<juce::PluginDescription> types;
#ifdef _WIN32
    // JUCE 7.0.5 loads a bundle folder only on Linux and macOS; on Windows, the DLL inside.
    format.findAllTypesForFile (
        types, bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName()).getFullPathName());
#else
    format.findAllTypesForFile (types, bundle.getFullPathName());
#endif
    if (types.size() != 1)
    {
        std::fprintf (stderr, "%s: expected one plug-in\n", bundle.getFullPathName().toRawUTF8());
        return 1;
    }

    juce::FileOutputStream sortie (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    if (! sortie.openedOk() || ! sortie.setPosition (0) || ! sortie.truncate().wasOk())
    {
        std::fprintf (stderr, "cannot write %s\n", argv[2]);
        return 1;
    }

    constexpr int bloc = 512;
    const float reglages[] = { -1.0f, 0.15f, 0.5f, 0.85f }; // -1: the defaults
    for (const double frequence : { 44100.0, 48000.0, 96000.0 })
    {
        for (const float valeur : reglages)
        {
            juce::String erreur;
            auto instance = format.createInstanceFromDescription (*types[0], frequence, bloc, erreur);
            if (instance == nullptr)
            {
                std::fprintf (stderr, "no instance: %s\n", erreur.toRawUTF8());
                return 1;
            }
            instance->enableAllBuses();
            instance->setPlayConfigDetails (2, 2, frequence, bloc);
            instance->prepareToPlay (frequence, bloc);
            if (valeur >= 0.0f)
                for (auto* parametre : instance->getParameters())
                    parametre->setValue (valeur);

            juce::AudioBuffer<float> tampon (2, bloc);
            juce::MidiBuffer midi;
            const int total = (int) (frequence * 1.5);
            for (int debut = 0; debut < total; debut += bloc)
            {
                remplirEntree (tampon, frequence, debut);
                instance->processBlock (tampon, midi);
                for (int ch = 0; ch < 2; ++ch)
                    sortie.write (tampon.getReadPointer (ch), sizeof (float) * (size_t) bloc);
            }

            juce::MemoryBlock etat;
            instance->getStateInformation (etat);
            sortie.write (etat.getData(), etat.getSize());
            instance->releaseResources();
        }
    }
    sortie.flush();
    std::printf ("%lld bytes written\n", (long long) sortie.getPosition());
    return 0;
}
