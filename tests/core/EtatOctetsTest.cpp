// The bytes of an ordinary save. Hosts keep them in projects and some compare them to tell
// whether a project changed: they must stay exactly as they have always been written.
#include "ProcesseurEssai.h"
#include "support/EntreesHostiles.h"

#include <gtest/gtest.h>

using namespace essaiProcesseur;

namespace
{
// Renders every byte of the block as hex with no separators (group size 0), so a whole save
// compares as one string and a failing EXPECT_EQ prints both sides in full.
std::string hexa (const juce::MemoryBlock& bloc)
{
    return juce::String::toHexString (bloc.getData(), (int) bloc.getSize(), 0).toStdString();
}

// Fills a fresh block on each call, so two saves of the same processor can be compared as strings.
std::string sauverEnHexa (SorvettaProcessor& p)
{
    juce::MemoryBlock bloc;
    p.getStateInformation (bloc);
    return hexa (bloc);
}

// A new instance: moteur 2 and the defaults, PARAM children sorted by id.
const std::string sauvegardeParDefaut =
    "56433221e00100003c3f786d6c2076657273696f6e3d22312e302220656e636f64696e673d225554462d38223f3e203c"
    "534f525645545441206d6f746575723d2232223e3c504152414d2069643d2262616e6465222076616c75653d22312e30"
    "222f3e3c504152414d2069643d226272756974222076616c75653d22302e30222f3e3c504152414d2069643d2263616c"
    "222076616c75653d22312e30222f3e3c504152414d2069643d226472697665222076616c75653d22302e30222f3e3c50"
    "4152414d2069643d2265636f757465222076616c75653d22332e30222f3e3c504152414d2069643d22677261696e2220"
    "76616c75653d2233302e30222f3e3c504152414d2069643d22697073222076616c75653d22322e30222f3e3c50415241"
    "4d2069643d226c69656e222076616c75653d22312e30222f3e3c504152414d2069643d226f7574707574222076616c75"
    "653d22302e30222f3e3c504152414d2069643d22706c657572616765222076616c75653d22302e30222f3e3c50415241"
    "4d2069643d22736f72746965222076616c75653d22302e30222f3e3c504152414d2069643d22736f7566666c65222076"
    "616c75653d22302e30222f3e3c504152414d2069643d2276697465737365222076616c75653d22302e30222f3e3c2f53"
    "4f5256455454413e00";

// Every parameter away from its default, "SON 1.1".
const std::string sauvegardeToutChange =
    "56433221f00100003c3f786d6c2076657273696f6e3d22312e302220656e636f64696e673d225554462d38223f3e203c"
    "534f525645545441206d6f746575723d2231223e3c504152414d2069643d2262616e6465222076616c75653d22332e30"
    "222f3e3c504152414d2069643d226272756974222076616c75653d22312e30222f3e3c504152414d2069643d2263616c"
    "222076616c75653d22302e30222f3e3c504152414d2069643d226472697665222076616c75653d22372e35222f3e3c50"
    "4152414d2069643d2265636f757465222076616c75653d22322e30222f3e3c504152414d2069643d22677261696e2220"
    "76616c75653d2236342e30222f3e3c504152414d2069643d22697073222076616c75653d22312e30222f3e3c50415241"
    "4d2069643d226c69656e222076616c75653d22302e30222f3e3c504152414d2069643d226f7574707574222076616c75"
    "653d222d332e3039393939393432373739353431222f3e3c504152414d2069643d22706c657572616765222076616c75"
    "653d2231322e30222f3e3c504152414d2069643d22736f72746965222076616c75653d222d322e35222f3e3c50415241"
    "4d2069643d22736f7566666c65222076616c75653d22352e30222f3e3c504152414d2069643d22766974657373652220"
    "76616c75653d22312e30222f3e3c2f534f5256455454413e00";

// Moves all thirteen parameters away from their defaults, then switches to moteur 1. The expected
// bytes are those of the state after the last call, with PARAM children still sorted by id, not in
// the order they were set here.
void changerTout (SorvettaProcessor& p)
{
    regler (p, "grain", 64.0f);
    regler (p, "vitesse", 1.0f);
    regler (p, "pleurage", 12.0f);
    regler (p, "souffle", 5.0f);
    regler (p, "sortie", -2.5f);
    regler (p, "drive", 7.5f);
    regler (p, "output", -3.1f);
    regler (p, "bande", 3.0f);
    regler (p, "cal", 0.0f);
    regler (p, "ips", 1.0f);
    regler (p, "ecoute", 2.0f);
    regler (p, "lien", 0.0f);
    regler (p, "bruit", 1.0f);
    p.reglerMoteur (1);
}
} // namespace

// Pins three things: the bytes of a new instance's save, the bytes after every setting has
// changed, and that loading those bytes and saving again gives them back exactly. A load followed
// by a save therefore never makes a host see a change that was not there.
TEST (EtatSauvegarde, LesOctetsDUneSauvegardeOrdinaireNeChangentPas)
{
    SorvettaProcessor p;
    EXPECT_EQ (sauverEnHexa (p), sauvegardeParDefaut);
    changerTout (p);
    EXPECT_EQ (sauverEnHexa (p), sauvegardeToutChange);

    // Loaded into a new instance, the same bytes again.
    const auto bloc = essaiHexa::octets (sauvegardeToutChange);
    // A second, untouched instance, so the round trip cannot rely on state still held by p.
    SorvettaProcessor autre;
    // setStateInformation takes the size as an int; the chunk is small enough for the cast.
    autre.setStateInformation (bloc.getData(), (int) bloc.getSize());
    EXPECT_EQ (sauverEnHexa (autre), sauvegardeToutChange);
}
