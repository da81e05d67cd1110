#include "editor/ImagesGrandesPages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if JUCE_LINUX || JUCE_BSD
#include <sys/mman.h>
#define KORVANE_GRANDES_PAGES 1
#else
#define KORVANE_GRANDES_PAGES 0
#endif

namespace korvane::dessin
{
namespace
{
constexpr size_t grandePage = 2u << 20;
constexpr size_t petitePage = 4096;
constexpr size_t seuilGrandesPages = 1u << 20;

/** Bytes mapped for a block: whole large pages; but for a kept image past the first one, a
    last large page that would be less than three quarters used is left out, and the rest is
    mapped in small pages. Each small page costs a fault on first write: at most 384 of them,
    against as much as 1.5 MB held for nothing. */
size_t octetsMappes (size_t octetsVoulus, bool serrer) noexcept
{
    const size_t reste = octetsVoulus % grandePage;
    if (serrer && octetsVoulus > grandePage && reste != 0 && reste <= grandePage / 4 * 3)
        return (octetsVoulus + petitePage - 1) & ~(petitePage - 1);
    return (octetsVoulus + grandePage - 1) & ~(grandePage - 1);
}

/** The pixel block: below the threshold from the heap; above it a mapping aligned on a large
    page, so that each whole one in it can be backed by one. A fresh mapping reads as zeros,
    so clearing it costs nothing. */
class Bloc
{
public:
    Bloc (size_t octetsVoulus, bool effacer, bool serrer)
    {
#if KORVANE_GRANDES_PAGES
        if (octetsVoulus >= seuilGrandesPages)
        {
            const size_t arrondis = octetsMappes (octetsVoulus, serrer);
            void* brut =
                mmap (nullptr, arrondis + grandePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (brut != MAP_FAILED)
            {
                const auto debut = reinterpret_cast<std::uintptr_t> (brut);
                const auto aligne = (debut + grandePage - 1) & ~(std::uintptr_t) (grandePage - 1);
                if (aligne > debut)
                    munmap (brut, aligne - debut);
                if (const auto apres = debut + arrondis + grandePage - (aligne + arrondis); apres > 0)
                    munmap (reinterpret_cast<void*> (aligne + arrondis), apres);
                donnees = reinterpret_cast<juce::uint8*> (aligne);
                octets = arrondis;
                mappe = true;
                madvise (donnees, octets, MADV_HUGEPAGE); // a hint: without it the pages are small
                return;
            }
        }
#endif
        octets = octetsVoulus;
        donnees = static_cast<juce::uint8*> (effacer ? std::calloc (octets, 1) : std::malloc (octets));
        if (donnees == nullptr)
            throw std::bad_alloc();
    }

    ~Bloc()
    {
#if KORVANE_GRANDES_PAGES
        if (mappe)
        {
            munmap (donnees, octets);
            return;
        }
#endif
        std::free (donnees);
    }

    juce::uint8* donnees = nullptr;
    size_t octets = 0;
    bool mappe = false;

    JUCE_DECLARE_NON_COPYABLE (Bloc)
};

class PixelsGrandesPages final : public juce::ImagePixelData
{
public:
    PixelsGrandesPages (juce::Image::PixelFormat format, int w, int h, bool effacer, bool serrer)
        : juce::ImagePixelData (format, w, h),
          pas (format == juce::Image::RGB ? 3 : (format == juce::Image::ARGB ? 4 : 1)),
          ligne ((pas * juce::jmax (1, w) + 3) & ~3),
          serre (serrer),
          bloc ((size_t) ligne * (size_t) juce::jmax (1, h), effacer, serrer)
    {
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
    }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                               juce::Image::BitmapData::ReadWriteMode mode) override
    {
        const auto decalage = (size_t) x * (size_t) pas + (size_t) y * (size_t) ligne;
        bitmap.data = bloc.donnees + decalage;
        bitmap.size = (size_t) height * (size_t) ligne - decalage;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = ligne;
        bitmap.pixelStride = pas;
        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    juce::ImagePixelData::Ptr clone() override
    {
        auto* copie = new PixelsGrandesPages (pixelFormat, width, height, false, serre);
        std::memcpy (copie->bloc.donnees, bloc.donnees, (size_t) ligne * (size_t) height);
        return *copie;
    }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<TypeGrandesPages> (serre); }

    size_t octets() const noexcept { return bloc.octets; }

private:
    const int pas, ligne;
    const bool serre;
    Bloc bloc;
};
} // namespace

juce::ImagePixelData::Ptr TypeGrandesPages::create (juce::Image::PixelFormat format, int largeur, int hauteur,
                                                    bool effacer) const
{
    return *new PixelsGrandesPages (format, largeur, hauteur, effacer, serre);
}

int TypeGrandesPages::getTypeID() const
{
    return 0x4b475030; // any id JUCE's own types do not use
}

juce::Image imageGrandesPages (juce::Image::PixelFormat format, int largeur, int hauteur, bool effacer)
{
    return juce::Image (format, largeur, hauteur, effacer, TypeGrandesPages());
}

size_t octetsImage (const juce::Image& image) noexcept
{
    if (auto* pixels = dynamic_cast<const PixelsGrandesPages*> (image.getPixelData()))
        return pixels->octets();
    if (! image.isValid())
        return 0;
    return (size_t) image.getWidth() * (size_t) image.getHeight()
           * (image.getFormat() == juce::Image::SingleChannel ? 1u : (image.getFormat() == juce::Image::RGB ? 3u : 4u));
}
} // namespace korvane::dessin
