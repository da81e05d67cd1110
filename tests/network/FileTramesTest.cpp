// The frames of one connection waiting for the message thread.
#include "PairBrut.h"
#include "network/FileTrames.h"

#include <gtest/gtest.h>

using essaisReseau::attendre;
using essaisReseau::pomper;
using korvane::reseau::FileTrames;

namespace
{
// Every byte of the block is the same, so two frames compare equal only when size and byte match;
// trameDe (3, 'a') is three 'a' bytes.
juce::MemoryBlock trameDe (size_t taille, char octet)
{
    juce::MemoryBlock b (taille);
    b.fillWith ((juce::uint8) octet);
    return b;
}
} // namespace

TEST (FileTrames, LesTramesArriventDansLOrdreUneParMessage)
{
    std::vector<juce::MemoryBlock> recues;
    auto file = FileTrames::creer ([&] (const juce::MemoryBlock& t) { recues.push_back (t); });
    for (char c : { 'a', 'b', 'c' })
        ASSERT_TRUE (file->deposer (trameDe (3, c)));
    // Three 3-byte frames wait: 3 frames, 9 bytes.
    EXPECT_EQ (file->tramesEnAttente(), 3u);
    EXPECT_EQ (file->octetsEnAttente(), 9u);
    EXPECT_TRUE (recues.empty()) << "nothing before the message thread runs";

    ASSERT_TRUE (attendre ([&] { return recues.size() == 3; }));
    EXPECT_EQ (recues[0], trameDe (3, 'a'));
    EXPECT_EQ (recues[2], trameDe (3, 'c'));
    // Delivered frames no longer count as pending bytes.
    EXPECT_EQ (file->octetsEnAttente(), 0u);
}

TEST (FileTrames, AuDelaDUneBorneToutEstJeteEtPlusRienNEntre)
{
    // One case fills the queue to tramesMax with 1-byte frames, the other to octetsMax with 64 KiB
    // frames.
    const struct
    {
        const char* nom;
        size_t taille, nombre;
    } cas[] = {
        { "count", 1, FileTrames::tramesMax },
        { "bytes", 65536, FileTrames::octetsMax / 65536 },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        int recues = 0;
        auto file = FileTrames::creer ([&] (const juce::MemoryBlock&) { ++recues; });
        for (size_t i = 0; i < c.nombre; ++i)
            ASSERT_TRUE (file->deposer (trameDe (c.taille, 'x')));
        // One frame past either bound is refused and empties the queue.
        EXPECT_FALSE (file->deposer (trameDe (c.taille, 'y')));
        EXPECT_EQ (file->tramesEnAttente(), 0u);
        EXPECT_EQ (file->octetsEnAttente(), 0u);
        // After an overflow even a 1-byte frame stays refused.
        EXPECT_FALSE (file->deposer (trameDe (1, 'z')));
        pomper (50);
        // Frames accepted before the overflow are never delivered either.
        EXPECT_EQ (recues, 0);
    }
}

TEST (FileTrames, RienNArriveApresLaFermeture)
{
    int recues = 0;
    auto file = FileTrames::creer ([&] (const juce::MemoryBlock&) { ++recues; });
    ASSERT_TRUE (file->deposer (trameDe (4, 'a')));
    // After fermer, deposer fails and the frame already queued is never delivered.
    file->fermer();
    EXPECT_FALSE (file->deposer (trameDe (4, 'b')));
    file.reset(); // the posted message keeps what it needs
    pomper (50);
    EXPECT_EQ (recues, 0);
}
