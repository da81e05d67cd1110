#include "network/TexteJson.h"

#include <cmath>

namespace korvane::reseau
{
namespace
{
void ecrireTexte (juce::MemoryOutputStream& sortie, const juce::String& texte)
{
    static constexpr char hexa[] = "0123456789abcdef";
    sortie << '"';

    // JUCE stores text as UTF-8: multi-byte characters are copied byte for byte.
    for (auto* octet = texte.toRawUTF8(); *octet != 0; ++octet)
    {
        const auto c = static_cast<unsigned char> (*octet);
        switch (c)
        {
            case '"': sortie << "\\\""; break;
            case '\\': sortie << "\\\\"; break;
            case '\b': sortie << "\\b"; break;
            case '\t': sortie << "\\t"; break;
            case '\n': sortie << "\\n"; break;
            case '\f': sortie << "\\f"; break;
            case '\r': sortie << "\\r"; break;
            default:
                if (c < 0x20)
                    sortie << "\\u00" << hexa[c >> 4] << hexa[c & 15];
                else
                    sortie.writeByte (static_cast<char> (c));
        }
    }

    sortie << '"';
}

void ecrire (juce::MemoryOutputStream& sortie, const juce::var& v)
{
    if (v.isString())
    {
        ecrireTexte (sortie, v.toString());
    }
    else if (v.isBool())
    {
        sortie << (static_cast<bool> (v) ? "true" : "false");
    }
    else if (v.isInt() || v.isInt64())
    {
        sortie << v.toString();
    }
    else if (v.isDouble())
    {
        sortie << (std::isfinite (static_cast<double> (v)) ? v.toString() : juce::String ("null"));
    }
    else if (const auto* tableau = v.getArray())
    {
        sortie << '[';
        for (int i = 0; i < tableau->size(); ++i)
        {
            if (i > 0)
                sortie << ", ";
            ecrire (sortie, tableau->getReference (i));
        }
        sortie << ']';
    }
    else if (auto* objet = v.getDynamicObject())
    {
        const auto& membres = objet->getProperties();
        sortie << '{';
        for (int i = 0; i < membres.size(); ++i)
        {
            if (i > 0)
                sortie << ", ";
            ecrireTexte (sortie, membres.getName (i).toString());
            sortie << ": ";
            ecrire (sortie, membres.getValueAt (i));
        }
        sortie << '}';
    }
    else
    {
        sortie << "null";
    }
}
} // namespace

juce::MemoryBlock octetsJson (const juce::var& valeur)
{
    juce::MemoryOutputStream sortie;
    ecrire (sortie, valeur);
    return sortie.getMemoryBlock();
}

juce::String texteJson (const juce::var& valeur)
{
    const auto octets = octetsJson (valeur);
    return juce::String::fromUTF8 (static_cast<const char*> (octets.getData()), (int) octets.getSize());
}
} // namespace korvane::reseau
