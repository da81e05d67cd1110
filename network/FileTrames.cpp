#include "network/FileTrames.h"

namespace korvane::reseau
{
std::shared_ptr<FileTrames> FileTrames::creer (Livraison livrer)
{
    return std::shared_ptr<FileTrames> (new FileTrames (std::move (livrer)));
}

FileTrames::FileTrames (Livraison livrer)
    : livraison (std::move (livrer))
{
}

bool FileTrames::deposer (const juce::MemoryBlock& trame)
{
    const std::lock_guard<std::mutex> garde (verrouFile);
    if (fermee)
        return false;

    if (file.size() >= tramesMax || octets + trame.getSize() > octetsMax)
    {
        file.clear();
        octets = 0;
        fermee = true;
        return false;
    }

    file.push_back (trame);
    octets += trame.getSize();
    if (! messagePoste)
        poster();
    return true;
}

void FileTrames::poster()
{
    // Without a message loop nothing is handed over, and the file fills up to its bounds.
    messagePoste = juce::MessageManager::callAsync ([soi = shared_from_this()] {
        try
        {
            soi->livrerSuivante();
        }
        catch (...)
        {
            // Out of memory while posting the next one: the next frame that comes posts again.
        }
    });
}

void FileTrames::livrerSuivante()
{
    const std::lock_guard<std::recursive_mutex> livraisonEnCours (verrouLivraison);
    juce::MemoryBlock trame;
    {
        const std::lock_guard<std::mutex> garde (verrouFile);
        messagePoste = false;
        if (fermee || file.empty())
            return;

        trame = std::move (file.front());
        file.pop_front();
        octets -= trame.getSize();
        // The next frame waits behind whatever else the message thread has to do.
        if (! file.empty())
            poster();
    }
    livraison (trame);
}

void FileTrames::fermer()
{
    {
        const std::lock_guard<std::mutex> garde (verrouFile);
        fermee = true;
        file.clear();
        octets = 0;
    }
    const std::lock_guard<std::recursive_mutex> attente (verrouLivraison);
}

size_t FileTrames::tramesEnAttente()
{
    const std::lock_guard<std::mutex> garde (verrouFile);
    return file.size();
}

size_t FileTrames::octetsEnAttente()
{
    const std::lock_guard<std::mutex> garde (verrouFile);
    return octets;
}

bool FileTrames::estFermee()
{
    const std::lock_guard<std::mutex> garde (verrouFile);
    return fermee;
}
} // namespace korvane::reseau
