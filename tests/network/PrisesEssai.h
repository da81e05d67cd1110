#pragma once

#include <cstddef>

/** The raw loopback sockets the network tests build themselves, the same calls on POSIX and
    on Winsock. A socket is an int, as JUCE hands them out; -1 is none. */
namespace essaisReseau
{
int ouvrirPrise() noexcept;
void fermerPrise (int prise) noexcept;

/** Binds to 127.0.0.1:port (0: any free port). `reutiliser` lets a listener take a port
    whose connections are still closing (POSIX; Windows allows it anyway). */
bool lierBoucleLocale (int prise, int port, bool reutiliser = false) noexcept;
bool connecterBoucleLocale (int prise, int port) noexcept;
bool ecouter (int prise, int attente) noexcept;
int accepter (int prise) noexcept;
int portLocal (int prise) noexcept;
void rendreNonBloquante (int prise) noexcept;
long envoyer (int prise, const void* octets, size_t taille) noexcept;
long recevoir (int prise, void* octets, size_t taille) noexcept;

/** A socket closed when it goes. */
struct Prise
{
    int fd = ouvrirPrise();
    Prise() = default;
    Prise (const Prise&) = delete;
    Prise& operator= (const Prise&) = delete;
    ~Prise() { fermerPrise (fd); }
};
} // namespace essaisReseau
