#pragma once

#include <juce_events/juce_events.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace korvane::reseau
{
/** The frames of one connection waiting for the message thread. JUCE posts every frame it
    reads as a message of its own, without limit: a peer writing faster than a busy message
    thread reads would grow the host without bound. Here the waiting frames are bounded in
    number and in bytes, and one message at a time is posted for them. Frames are handed
    over in order, one per message, on the message thread. */
class FileTrames : public std::enable_shared_from_this<FileTrames>
{
public:
    /** A leader setting every parameter at the message rate of a busy host fits many times. */
    static constexpr size_t tramesMax = 1024;
    /** Sixteen frames of the largest payload. */
    static constexpr size_t octetsMax = 1 << 20;

    using Livraison = std::function<void (const juce::MemoryBlock&)>;

    /** The file lives as long as a message posted for it: always make it shared. */
    static std::shared_ptr<FileTrames> creer (Livraison livrer);

    /** Any thread. False when the frame would take the file past a bound: every waiting frame
        is then dropped and the file refuses everything from now on, like a closed one. */
    bool deposer (const juce::MemoryBlock& trame);

    /** Nothing is handed over once this returns; a frame being handed over on the message
        thread has been dealt with. */
    void fermer();

    size_t tramesEnAttente();
    size_t octetsEnAttente();
    bool estFermee();

private:
    explicit FileTrames (Livraison livrer);

    void poster();         // with verrouFile held
    void livrerSuivante(); // message thread

    Livraison livraison;

    std::mutex verrouFile; // guards everything below
    std::deque<juce::MemoryBlock> file;
    size_t octets = 0;
    bool messagePoste = false, fermee = false;

    // Held while a frame is handed over. Recursive: a handler may end up closing the file.
    std::recursive_mutex verrouLivraison;

    JUCE_DECLARE_NON_COPYABLE (FileTrames)
};
} // namespace korvane::reseau
