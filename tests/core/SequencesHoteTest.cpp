// Host sequences replayed as the host-sequence fuzz target plays them (support/SequenceHote.h),
// each on a fresh processor: every block comes out finite, and after a fresh preparation the
// level is that of a fresh twin with the same sound and settings. Sequences the fuzz target
// finds join the table as their bytes.
#include "ProcesseurEssai.h"
#include "support/SequenceHote.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using korvane::essais::OctetsDonnes;
using korvane::essais::SequenceHote;

namespace
{
struct Sequence
{
    const char* quoi;
    std::vector<uint8_t> octets;
};

// Each call: its choice byte (modulo 13), its arguments, then one byte that is not 0xA5.
const Sequence sequences[] = {
    { "prepared for 64, then blocks of 193 and 10001 samples, the first with samples no audio has",
      { 0x00, 0x01, 0x01, 0x00,                                                 // prepare 48 kHz, 64
        0x01, 0xC8, 0x80, 0x00, 0x01, 0xF3, 0x05,                               // 193 samples, stereo, 5 odd ones:
        0x00, 0x10, 0x00, 0x00, 0x01, 0x20, 0x00, 0x01, 0x00, 0x30, 0x00, 0x02, //   NaN, inf, −inf,
        0x01, 0x40, 0x00, 0x03, 0x00, 0x50, 0x00, 0x04, 0x00,                   //   1e6, −FLT_MAX
        0x01, 0xF0, 0x10, 0x27, 0x00, 0x00, 0x01, 0xF0, 0x00 } },               // 10001 samples
    { "a maximum of 4 Mi, a save, a load with two bytes changed, a rate that is not a number",
      { 0x00, 0x01, 0x09, 0x00,                         // prepare 48 kHz, 4 Mi
        0x02, 0x90, 0x01, 0xA0, 0x00,                   // one prepared-size block
        0x04, 0x00,                                     // save
        0x05, 0x02, 0x05, 0x00, 0x41, 0x30, 0x00, 0x7F, // load, two bytes changed
        0x00,                                           //
        0x00, 0xF3, 0x00, 0x00,                         // prepare at NaN Hz, 512
        0x03, 0xE0, 0x20, 0x00, 0x01, 0x80, 0x00 } },   // 33 samples, longer than the minimum
    { "track names of lone surrogates, a NaN parameter value, SON 1.1",
      { 0x06, 0x03, 0x00, 0xFF, 0x07, 0x00, 0xFF, 0x07, 0x41, 0x00, // DFFF DFFF 'A'
        0x06, 0x02, 0x00, 0x00, 0x04, 0x00, 0x00, 0x04, 0x00,       // DC00 DC00
        0x07, 0x00, 0x00, 0x00, 0x00,                               // the first parameter to NaN
        0x08, 0x05, 0x80, 0x01, 0x00,                               // the sixth to +inf
        0x0B, 0x00, 0x00,                                           // SON 1.1
        0x00, 0x01, 0x00, 0x00,                                     // prepare 48 kHz, 512
        0x01, 0x90, 0x01, 0xA0, 0x00 } },                           // one prepared-size block
    { "the host sets parameters to NaN and +inf, then saves (found by the fuzz target)",
      { 0x07, 0x03, 0x00, 0x00, 0x00, // the fourth parameter to NaN
        0x08, 0x07, 0x00, 0x01, 0x00, // the eighth to +inf
        0x04, 0x00,                   // save
        0x05, 0x00, 0x00 } },         // load it back
    { "AUTO listens to 2 s with a few samples no audio has, computes and applies",
      { 0x00, 0x01, 0x00, 0x00, // prepare 48 kHz, 512
        0x09, 0x00,             // click
        0x01, 0xF0, 0x10, 0x27, 0x00, 0x00, 0x01, 0xC3, 0x02, 0x00, 0x10, 0x00, 0x00, 0x01, 0x20, 0x00, 0x03,
        0x00, // 10001 samples with NaN and 1e6
        0x01, 0xF0, 0x10, 0x27, 0x00, 0x00, 0x01, 0xC0, 0x00, 0x01, 0xF0, 0x10, 0x27, 0x00, 0x00, 0x01, 0xC0,
        0x00, 0x01, 0xF0, 0x10, 0x27, 0x00, 0x00, 0x01, 0xC0, 0x00, 0x01, 0xF0, 0x10, 0x27, 0x00, 0x00, 0x01,
        0xC0, 0x00, 0x01, 0xF0, 0x10, 0x27, 0x00, 0x00, 0x01, 0xC0, 0x00, 0x01, 0xF0, 0x10, 0x27, 0x00, 0x00,
        0x01, 0xC0, 0x00, 0x01, 0xF0, 0x10, 0x27, 0x00, 0x00, 0x01, 0xC0, 0x00, 0x01, 0xF0, 0x10, 0x27, 0x00,
        0x00, 0x01, 0xC0, 0x00, 0x01, 0xF0, 0x10, 0x27, 0x00, 0x00, 0x01, 0xC0, 0x00, // ten blocks of 10001 samples
        0x0A, 0xFF, 0x00 } },                                                         // the tick, 51 s later
};
} // namespace

TEST (SequencesHote, ChaqueSequenceRejoueeSonneFiniPuisCommeUnJumeauApresUnePreparationNeuve)
{
    for (const auto& s : sequences)
    {
        SCOPED_TRACE (s.quoi);
        SorvettaProcessor p, jumeau;
        SequenceHote hote (p);
        juce::AudioBuffer<float> tampon (2, 8192);
        OctetsDonnes o (s.octets.data(), s.octets.size());
        EXPECT_TRUE (hote.executer (o, tampon, 64, [] {}));

        SequenceHote::copierReglages (p, jumeau);
        const auto niveau = SequenceHote::niveauApresPreparation (p);
        const auto attendu = SequenceHote::niveauApresPreparation (jumeau);
        ASSERT_TRUE (niveau.has_value() && attendu.has_value());
        EXPECT_NEAR (*niveau, *attendu, 0.5);
    }
}
