// Reads the program lists through the SDK's unit interface: JUCE's host lists programs
// only when a program-change parameter exists, which a single program does not make.
#include "LectureProgrammes.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

std::vector<ProgrammeLu> lireProgrammes (Steinberg::Vst::IComponent* composant)
{
    using namespace Steinberg;
    std::vector<ProgrammeLu> programmes;
    Vst::IUnitInfo* unites = nullptr;
    if (composant == nullptr
        || composant->queryInterface (Vst::IUnitInfo_iid, reinterpret_cast<void**> (&unites)) != kResultOk
        || unites == nullptr)
        return programmes;

    for (int32 i = 0; i < unites->getProgramListCount(); ++i)
    {
        Vst::ProgramListInfo liste {};
        if (unites->getProgramListInfo (i, liste) != kResultOk)
            continue;
        for (int32 k = 0; k < liste.programCount; ++k)
        {
            Vst::String128 nom {};
            ProgrammeLu p;
            p.liste = reinterpret_cast<const char16_t*> (liste.name);
            p.nomLu = unites->getProgramName (liste.id, k, nom) == kResultOk;
            p.nom = reinterpret_cast<const char16_t*> (nom);
            programmes.push_back (std::move (p));
        }
    }
    unites->release();
    return programmes;
}
