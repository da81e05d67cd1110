# Builds a private copy of the installed JUCE modules with our fixes applied (each
# below with why, one row each in the README's table of JUCE fixes), then loads JUCE's own
# CMake support pointing at that copy. The installed package is never touched.

set(KORVANE_JUCE_SOURCE "/usr/share/juce/modules" CACHE PATH "Installed JUCE modules to copy")
set(_copie "${CMAKE_BINARY_DIR}/juce-prive")
set(_modules "${_copie}/modules")

find_file(_juce_config JUCEConfig.cmake
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake /usr/lib/cmake /usr/local/lib/cmake
    PATH_SUFFIXES JUCE-7.0.5 NO_DEFAULT_PATH REQUIRED)
get_filename_component(_juce_config_dir "${_juce_config}" DIRECTORY)

# Only to show what the real-time fix (the first below) is for: OFF leaves that one out, and
# the wrapper copies its channel mapping as Debian ships it.
option(KORVANE_CORRECTIF_JUCE "Apply the real-time fix to the private JUCE copy" ON)

# Replaces one exact piece of text in the copy; a JUCE without it is not the one the
# fixes were written for. A fourth argument that is false only checks that it is there.
function(korvane_corriger relatif avant apres)
    set(_fichier "${_modules}/${relatif}")
    file(READ "${_fichier}" _texte)
    string(FIND "${_texte}" "${avant}" _position)
    if(_position EQUAL -1)
        message(FATAL_ERROR "JUCE fix: '${avant}' not found in ${_fichier}; "
                            "this JUCE is not the 7.0.5 the fix was written for.")
    endif()
    if(ARGC LESS 4 OR ARGV3)
        string(REPLACE "${avant}" "${apres}" _texte "${_texte}")
        file(WRITE "${_fichier}" "${_texte}")
    endif()
endfunction()

set(_marque "${_copie}/.copie-faite")
# The copy is redone whenever what makes it changes: this file (the patch function and
# every patch it applies), the modules' location, the real-time fix choice, or a newer
# installed JUCE.
file(SHA256 "${CMAKE_CURRENT_LIST_FILE}" _empreinte)
# What the fixes bring whole (cmake/juce/) counts as part of this file.
file(GLOB _fichiers_correctifs "${CMAKE_CURRENT_LIST_DIR}/juce/*")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_fichiers_correctifs})
foreach(_fichier IN LISTS _fichiers_correctifs)
    file(SHA256 "${_fichier}" _empreinte_fichier)
    string(APPEND _empreinte " ${_empreinte_fichier}")
endforeach()
set(_etat "correctif=${KORVANE_CORRECTIF_JUCE} source=${KORVANE_JUCE_SOURCE} script=${_empreinte}")
if(EXISTS "${_marque}")
    file(READ "${_marque}" _etat_copie)
endif()
if(NOT EXISTS "${_marque}" OR NOT _etat_copie STREQUAL _etat OR "${_juce_config}" IS_NEWER_THAN "${_marque}")
    file(REMOVE_RECURSE "${_copie}")
    file(COPY "${KORVANE_JUCE_SOURCE}/" DESTINATION "${_modules}")

    # The VST3 wrapper copies a channel mapping (which owns a std::vector) on every
    # process call; take it by reference instead.
    korvane_corriger("juce_audio_processors/format_types/juce_VST3Common.h"
        "const auto mapping = map[busIndex];"
        "const auto& mapping = map[busIndex];"
        ${KORVANE_CORRECTIF_JUCE})

    # Network peers are untrusted. A frame header announcing more than the payload cap
    # (64 KiB, tailleMaxCharge in network/ControleCharge.h), or with the wrong magic
    # number, drops the connection (and says so) before any of the payload is read,
    # instead of allocating whatever size it announces or stopping the reader silently.
    korvane_corriger("juce_events/interprocess/juce_InterprocessConnection.cpp"
        [=[         && ByteOrder::swapIfBigEndian (messageHeader[0]) == magicMessageHeader)]=]
        [=[         && ByteOrder::swapIfBigEndian (messageHeader[0]) == magicMessageHeader
         && ByteOrder::swapIfBigEndian (messageHeader[1]) <= (uint32) 65536)]=])
    korvane_corriger("juce_events/interprocess/juce_InterprocessConnection.cpp"
        [=[    if (bytes < 0)
    {
        if (socket != nullptr)
            deletePipeAndSocket();]=]
        [=[    if (bytes < 0 || bytes == (int) sizeof (messageHeader))
    {
        if (socket != nullptr)
            deletePipeAndSocket();]=])

    # Writing to a socket whose peer has gone must fail, not raise SIGPIPE and end
    # the host process.
    korvane_corriger("juce_core/network/juce_Socket.cpp"
        [=[    return (int) ::send ((SocketHandle) handle.load(), (const char*) sourceBuffer, (juce_recvsend_size_t) numBytesToWrite, 0);]=]
        [=[   #if JUCE_LINUX || JUCE_BSD
    return (int) ::send ((SocketHandle) handle.load(), (const char*) sourceBuffer, (juce_recvsend_size_t) numBytesToWrite, MSG_NOSIGNAL);
   #else
    return (int) ::send ((SocketHandle) handle.load(), (const char*) sourceBuffer, (juce_recvsend_size_t) numBytesToWrite, 0);
   #endif]=])

    # A socket closed by one thread while another is about to read it: the reader took the
    # descriptor's number before the close, and read whatever file or socket was given that
    # number next (the network member's thread waited for ever on the reader of its old
    # connection, which sat reading the new connection's other end). Under the read lock, a
    # socket that is no longer connected is not read; on Windows the flag now drops before
    # the socket closes, as it already did elsewhere.
    korvane_corriger("juce_core/network/juce_Socket.cpp"
        [=[                if (lock.isLocked())
                {
                    if (senderIP == nullptr || senderPort == nullptr)]=]
        [=[                if (lock.isLocked() && connected)
                {
                    if (senderIP == nullptr || senderPort == nullptr)]=])
    korvane_corriger("juce_core/network/juce_Socket.cpp"
        [=[        if (h != invalidSocket || connected)
            closesocket (h);]=]
        [=[        if (const bool wasConnected = connected.exchange (false); h != invalidSocket || wasConnected)
            closesocket (h);]=])

    # Saved states are untrusted too. Inside an element's text, JUCE's XML reader skips a
    # processing instruction when it looks ahead but not when it reads the text, so it went
    # back and forth over one for ever; it now skips it in both places.
    korvane_corriger("juce_core/xml/juce_XmlDocument.cpp"
        [=[                        input += closeComment + 3;
                        continue;
                    }

                    break;]=]
        [=[                        input += closeComment + 3;
                        continue;
                    }

                    if (input[1] == '?')
                    {
                        input += 2;
                        auto closeBracket = input.indexOf (CharPointer_ASCII ("?>"));

                        if (closeBracket < 0)
                        {
                            setLastError ("unterminated processing instruction", false);
                            outOfData = true;
                            return;
                        }

                        input += closeBracket + 2;
                        continue;
                    }

                    break;]=])

    # Until the host's run loop takes over, the plug-in's own message thread served the
    # queue by sleeping 1 ms between looks, waking a thousand times a second in an idle
    # host. It now blocks in poll() on the event loop's descriptors (the message queue
    # and the display) and on a pipe that stop() writes to.
    korvane_corriger("juce_events/native/juce_linux_EventLoopInternal.h"
        [=[namespace juce
{

struct LinuxEventLoopInternal]=]
        [=[#pragma once

namespace juce
{

struct LinuxEventLoopInternal]=])
    korvane_corriger("juce_audio_plugin_client/utility/juce_LinuxMessageThread.h"
        [=[#if JUCE_LINUX || JUCE_BSD

namespace juce
{
]=]
        [=[#if JUCE_LINUX || JUCE_BSD

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include "juce_events/native/juce_linux_EventLoopInternal.h"

namespace juce
{
]=])
    korvane_corriger("juce_audio_plugin_client/utility/juce_LinuxMessageThread.h"
        [=[    MessageThread() : Thread ("JUCE Plugin Message Thread")
    {
        start();
    }

    ~MessageThread() override
    {
        MessageManager::getInstance()->stopDispatchLoop();
        stop();
    }]=]
        [=[    MessageThread() : Thread ("JUCE Plugin Message Thread")
    {
        [[maybe_unused]] auto made = pipe2 (wakeUp, O_CLOEXEC | O_NONBLOCK);
        start();
    }

    ~MessageThread() override
    {
        MessageManager::getInstance()->stopDispatchLoop();
        stop();
        close (wakeUp[0]);
        close (wakeUp[1]);
    }]=])
    korvane_corriger("juce_audio_plugin_client/utility/juce_LinuxMessageThread.h"
        [=[    void stop()
    {
        signalThreadShouldExit();
        stopThread (-1);
    }]=]
        [=[    void stop()
    {
        signalThreadShouldExit();
        const char byte = 0;
        [[maybe_unused]] auto written = write (wakeUp[1], &byte, 1);
        stopThread (-1);
    }]=])
    korvane_corriger("juce_audio_plugin_client/utility/juce_LinuxMessageThread.h"
        [=[            if (! dispatchNextMessageOnSystemQueue (true))
                Thread::sleep (1);
        }
    }

private:]=]
        [=[            if (! dispatchNextMessageOnSystemQueue (true))
                waitForWork();
        }
    }

private:
    // A descriptor registered while the thread waits wakes it through the pipe too.
    void waitForWork()
    {
        std::vector<pollfd> watched { { wakeUp[0], POLLIN, 0 } };

        for (auto fd : LinuxEventLoopInternal::getRegisteredFds())
            watched.push_back ({ fd, POLLIN, 0 });

        if (poll (watched.data(), (nfds_t) watched.size(), 1000) > 0 && watched[0].revents != 0)
        {
            char drained[16];
            while (read (wakeUp[0], drained, sizeof (drained)) > 0) {}
        }
    }

    int wakeUp[2] { -1, -1 };]=])
    # Nor does it open the display any more: only an editor does (the display entry below),
    # so a host that never shows one never talks to X. A descriptor registered while the
    # thread waits, the display's among them, wakes it.
    korvane_corriger("juce_audio_plugin_client/utility/juce_LinuxMessageThread.h"
        [=[        MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        XWindowSystem::getInstance();
]=]
        [=[        MessageManager::getInstance()->setCurrentThreadAsMessageThread();
]=])
    korvane_corriger("juce_audio_plugin_client/utility/juce_LinuxMessageThread.h"
        [=[class MessageThread : public Thread
{
public:
    MessageThread() : Thread ("JUCE Plugin Message Thread")
    {
        [[maybe_unused]] auto made = pipe2 (wakeUp, O_CLOEXEC | O_NONBLOCK);
        start();
    }

    ~MessageThread() override
    {
        MessageManager::getInstance()->stopDispatchLoop();
        stop();]=]
        [=[class MessageThread : public Thread,
                      private LinuxEventLoopInternal::Listener
{
public:
    MessageThread() : Thread ("JUCE Plugin Message Thread")
    {
        [[maybe_unused]] auto made = pipe2 (wakeUp, O_CLOEXEC | O_NONBLOCK);
        LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
        start();
    }

    ~MessageThread() override
    {
        LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
        MessageManager::getInstance()->stopDispatchLoop();
        stop();]=])
    korvane_corriger("juce_audio_plugin_client/utility/juce_LinuxMessageThread.h"
        [=[    int wakeUp[2] { -1, -1 };]=]
        [=[    void fdCallbacksChanged() override
    {
        const char byte = 0;
        [[maybe_unused]] auto written = write (wakeUp[1], &byte, 1);
    }

    int wakeUp[2] { -1, -1 };]=])

    # The timer thread also woke ten times a second with no timer due, only to keep the
    # approximate millisecond counter fresh; what reads that counter runs while timers
    # tick anyway. It now sleeps until its next timer, for a second at most (adding or
    # moving a timer wakes it, as before).
    korvane_corriger("juce_events/timers/juce_Timer.cpp"
        [=[            // don't wait for too long because running this loop also helps keep the
            // Time::getApproximateMillisecondTimer value stay up-to-date
            wait (jlimit (1, 100, timeUntilFirstTimer));]=]
        [=[            wait (jlimit (1, 1000, timeUntilFirstTimer));]=])

    # --- Windows (MinGW): numbers read from text. ---
    # Built with MinGW, JUCE parsed doubles with its own loop, which JUCE says gets the last
    # digit wrong in some cases: a saved state or a network frame could read one float step
    # away from what Linux reads. MinGW-w64 has the C runtime's _create_locale and _strtod_l
    # that JUCE already uses on Windows, so it takes that path too (no change elsewhere: the
    # text replaced is only compiled by MinGW).
    korvane_corriger("juce_core/text/juce_CharacterFunctions.h"
        [=[               #if ! JUCE_MINGW]=]
        [=[               #if 1]=])
    korvane_corriger("juce_core/text/juce_CharacterFunctions.h"
        [=[       #if ! JUCE_MINGW]=]
        [=[       #if 1 // MinGW too: the C runtime reads the number]=])
    korvane_corriger("juce_core/text/juce_CharacterFunctions.h"
        [=[       #if JUCE_MINGW
        // MinGW does not have access]=]
        [=[       #if 0
        // MinGW does not have access]=])
    # --- end of Windows (MinGW) ---
    # A host may hand the VST3 wrapper a block longer than the maximum it prepared with,
    # which the wrapper's scratch buffers are sized for: it wrote past them. The wrapper
    # now processes such a block in pieces of the prepared maximum (at most 8192 samples, so
    # its scratch does not grow with what the host announces), each piece copied in from and
    # out to the host's buffers at its offset (nothing allocated).
    set(_commun "juce_audio_processors/format_types/juce_VST3Common.h")
    korvane_corriger("${_commun}"
        [=[    AudioBuffer<FloatType> getMappedBuffer (Steinberg::Vst::ProcessData& data,
                                            const std::vector<DynamicChannelMapping>& inputMap,
                                            const std::vector<DynamicChannelMapping>& outputMap)
    {]=]
        [=[    AudioBuffer<FloatType> getMappedBuffer (Steinberg::Vst::ProcessData& data,
                                            const std::vector<DynamicChannelMapping>& inputMap,
                                            const std::vector<DynamicChannelMapping>& outputMap,
                                            int offset = 0,
                                            int length = -1)
    {
        if (length < 0)
            length = (int) data.numSamples;
]=])
    korvane_corriger("${_commun}"
        [=[            return getBlankBuffer (usedChannels, (int) data.numSamples);]=]
        [=[            return getBlankBuffer (usedChannels, length);]=])
    korvane_corriger("${_commun}"
        [=[        setUpInputChannels (data, (size_t) vstInputs, scratchBuffer, inputMap,  channels);]=]
        [=[        setUpInputChannels (data, (size_t) vstInputs, scratchBuffer, inputMap,  channels, offset, length);]=])
    korvane_corriger("${_commun}"
        [=[        return { channelPtr, (int) channels.size(), (int) data.numSamples };]=]
        [=[        return { channelPtr, (int) channels.size(), length };]=])
    korvane_corriger("${_commun}"
        [=[                                    std::vector<FloatType*>& channels)
    {
        for (size_t busIndex = 0; busIndex < map.size(); ++busIndex)]=]
        [=[                                    std::vector<FloatType*>& channels,
                                    int offset,
                                    int length)
    {
        for (size_t busIndex = 0; busIndex < map.size(); ++busIndex)]=])
    korvane_corriger("${_commun}"
        [=[                                                 busPtr[channelIndex],
                                                 (size_t) data.numSamples);]=]
        [=[                                                 busPtr[channelIndex] + offset,
                                                 (size_t) length);]=])
    korvane_corriger("${_commun}"
        [=[FloatVectorOperations::clear (channels[originalSize + channelIndex], (size_t) data.numSamples);]=]
        [=[FloatVectorOperations::clear (channels[originalSize + channelIndex], (size_t) length);]=])
    korvane_corriger("${_commun}"
        [=[                          Steinberg::Vst::ProcessData& hostData)
        : buffer (mapperData.getMappedBuffer (hostData, *inputMapIn, *outputMapIn)),
          outputMap (outputMapIn),
          data (hostData)
    {}

    ClientRemappedBuffer (ClientBufferMapper& mapperIn, Steinberg::Vst::ProcessData& hostData)
        : ClientRemappedBuffer (mapperIn.getData (detail::Tag<FloatType>{}),
                                &mapperIn.getInputMap(),
                                &mapperIn.getOutputMap(),
                                hostData)
    {}]=]
        [=[                          Steinberg::Vst::ProcessData& hostData,
                          int offsetIn = 0,
                          int lengthIn = -1)
        : buffer (mapperData.getMappedBuffer (hostData, *inputMapIn, *outputMapIn, offsetIn, lengthIn)),
          outputMap (outputMapIn),
          data (hostData),
          offset (offsetIn),
          length (lengthIn < 0 ? (int) hostData.numSamples : lengthIn)
    {}

    ClientRemappedBuffer (ClientBufferMapper& mapperIn, Steinberg::Vst::ProcessData& hostData,
                          int offsetIn = 0, int lengthIn = -1)
        : ClientRemappedBuffer (mapperIn.getData (detail::Tag<FloatType>{}),
                                &mapperIn.getInputMap(),
                                &mapperIn.getOutputMap(),
                                hostData,
                                offsetIn,
                                lengthIn)
    {}]=])
    korvane_corriger("${_commun}"
        [=[FloatVectorOperations::copy (hostChannel, buffer.getReadPointer ((int) juceChannel), (size_t) data.numSamples);]=]
        [=[FloatVectorOperations::copy (hostChannel + offset, buffer.getReadPointer ((int) juceChannel), (size_t) length);]=])
    korvane_corriger("${_commun}"
        [=[FloatVectorOperations::clear (hostChannel, (size_t) data.numSamples);]=]
        [=[FloatVectorOperations::clear (hostChannel + offset, (size_t) length);]=])
    korvane_corriger("${_commun}"
        [=[FloatVectorOperations::clear (ptr, (int) data.numSamples);]=]
        [=[FloatVectorOperations::clear (ptr + offset, length);]=])
    korvane_corriger("${_commun}"
        [=[    const std::vector<DynamicChannelMapping>* outputMap = nullptr;
    Steinberg::Vst::ProcessData& data;]=]
        [=[    const std::vector<DynamicChannelMapping>* outputMap = nullptr;
    Steinberg::Vst::ProcessData& data;
    int offset = 0, length = 0;]=])
    set(_enveloppe "juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
    korvane_corriger("${_enveloppe}"
        [=[    template <typename FloatType>
    void processAudio (Vst::ProcessData& data)
    {
        ClientRemappedBuffer<FloatType> remappedBuffer { bufferMapper, data };]=]
        [=[    template <typename FloatType>
    void processAudio (Vst::ProcessData& data)
    {
        const auto total = jmax (0, (int) data.numSamples);

        if (total <= preparedBlockSize)
        {
            processAudioPiece<FloatType> (data, 0, total);
            return;
        }

        for (int offset = 0; offset < total; offset += preparedBlockSize)
            processAudioPiece<FloatType> (data, offset, jmin (preparedBlockSize, total - offset));
    }

    template <typename FloatType>
    void processAudioPiece (Vst::ProcessData& data, int offset, int length)
    {
        ClientRemappedBuffer<FloatType> remappedBuffer { bufferMapper, data, offset, length };]=])
    korvane_corriger("${_enveloppe}"
        [=[        bufferMapper.prepare (bufferSize);]=]
        [=[        // The pieces also bound the scratch buffers, whatever maximum the host announces:
        // the processor takes blocks of any length.
        preparedBlockSize = jlimit (1, 8192, bufferSize);
        bufferMapper.prepare (preparedBlockSize);]=])
    korvane_corriger("${_enveloppe}"
        [=[    ClientBufferMapper bufferMapper;]=]
        [=[    ClientBufferMapper bufferMapper;
    int preparedBlockSize = 1; // what bufferMapper's scratch buffers hold, samples]=])

    # --- State loads never call back into the host. ---
    # Ardour 7.3 holds a lock around a preset or state load that its restartComponent takes
    # too: the wrapper's synchronous restartComponent (kParamValuesChanged) from inside
    # setComponentState froze it for good. During a load (setState, setComponentState) the
    # wrapper now calls nothing of the host's: the restart it owes goes through the message
    # loop, after the call has returned, and the host then reads the loaded values.
    korvane_corriger("juce_audio_processors/format_types/juce_VST3Common.h"
        [=[            triggerAsyncUpdate();
    }

private:
    void handleAsyncUpdate() override
    {
        listener.restartComponentOnMessageThread (flags.exchange (0));]=]
        [=[            triggerAsyncUpdate();
    }

    /*  Always through the message loop, never from inside the caller: for restarts owed
        while the host is inside one of our calls, which it may not expect to be re-entered. */
    void restartLater (int32 newFlags)
    {
        if (newFlags == 0)
            return;

        flags.fetch_or (newFlags);
        triggerAsyncUpdate();
    }

private:
    void handleAsyncUpdate() override
    {
        listener.restartComponentOnMessageThread (flags.exchange (0));]=])
    korvane_corriger("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
        [=[        // As an IEditController member, the host should only call this from the message thread.
        assertHostMessageThread();

        if (auto* pluginInstance = getPluginInstance())
        {
            for (auto vstParamId : audioProcessor->getParamIDs())]=]
        [=[        // As an IEditController member, the host should only call this from the message thread.
        assertHostMessageThread();

        // A load: no gesture or edit goes back to the host from inside it (see inSetState).
        const ScopedValueSetter<bool> loading (inSetState, true);

        if (auto* pluginInstance = getPluginInstance())
        {
            for (auto vstParamId : audioProcessor->getParamIDs())]=])
    korvane_corriger("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
        [=[        if (auto* handler = getComponentHandler())
            handler->restartComponent (Vst::kParamValuesChanged);

        return Vst::EditController::setComponentState (stream);]=]
        [=[        // After this call has returned: the host may hold, around it, a lock that its
        // restartComponent takes too. The values it then reads are the ones set above.
        componentRestarter.restartLater (Vst::kParamValuesChanged);

        return Vst::EditController::setComponentState (stream);]=])
    korvane_corriger("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
        [=[        if (inSetupProcessing)
            flags &= Vst::kLatencyChanged;

        componentRestarter.restart (flags);]=]
        [=[        if (inSetupProcessing)
            flags &= Vst::kLatencyChanged;

        // What the processor says during a state load reaches the host after the load.
        if (inSetState)
            componentRestarter.restartLater (flags);
        else
            componentRestarter.restart (flags);]=])
    # --- end of state loads ---
    # --- The display, for the editor only. ---
    # A host that never shows the editor never talks to X (the message thread no longer opens
    # the display, above): a headless render or a scan neither ends with the display nor hangs
    # on one that is frozen or silent. The display is opened when the host asks for the first
    # view, once it answers the connection setup within a bound
    # (cmake/juce/juce_linux_XDisplayProbe.h); one that does not answer has the view refused,
    # and a later view tries again. A connection that breaks afterwards no longer ends the
    # host's process, as Xlib's default handlers did, and leaves the event loop; later views are
    # refused. Closing the display (the last instance going) waits no longer than the same
    # bound for a server that has frozen.
    set(_x11 "juce_gui_basics/native/x11")
    file(COPY "${CMAKE_CURRENT_LIST_DIR}/juce/juce_linux_XDisplayProbe.h" DESTINATION "${_modules}/${_x11}")
    korvane_corriger("${_x11}/juce_linux_XWindowSystem.cpp"
        [=[*/

namespace juce
{

#if JUCE_DEBUG && ! defined (JUCE_DEBUG_XERRORS)]=]
        [=[*/

#include "juce_linux_XDisplayProbe.h"

namespace juce
{

// Xlib ends the process when a connection breaks: its default I/O error handler exits, and so
// does the per-display exit handler after it. In a plug-in that is the host's process, which
// may well be rendering without any editor. For the plug-in's own connection the handler now
// returns and the display's exit handler leaves it dead instead; a connection of the host's
// own keeps Xlib's default, and a handler the host set stays in place.
namespace PluginDisplayLoss
{
    using IOErrorHandler = int (*) (::Display*);
    static IOErrorHandler xlibDefault = nullptr;
    static std::atomic<::Display*> ours { nullptr };

    static int ioErrorHandler (::Display* d)
    {
        if (d == ours.load())
            return 0;

        return xlibDefault != nullptr ? xlibDefault (d) : 0;
    }

    static void survive (::Display* d, void (*exitHandler) (::Display*, void*), void* data)
    {
        void* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);

        if (xlib == nullptr)
            return;

        using SetExitHandler = void (*) (::Display*, void (*) (::Display*, void*), void*);
        const auto setExitHandler = (SetExitHandler) dlsym (xlib, "XSetIOErrorExitHandler");
        xlibDefault = (IOErrorHandler) dlsym (xlib, "_XDefaultIOError");
        dlclose (xlib);

        if (setExitHandler == nullptr || xlibDefault == nullptr)
            return;

        setExitHandler (d, exitHandler, data);
        ours = d;
        const auto previous = X11Symbols::getInstance()->xSetIOErrorHandler (ioErrorHandler);

        if (previous != nullptr && previous != xlibDefault && previous != ioErrorHandler)
            X11Symbols::getInstance()->xSetIOErrorHandler (previous);
    }

    // Before the module can go: Xlib must not be left calling into it.
    static void forget (::Display* d)
    {
        if (d == nullptr || ours.load() != d)
            return;

        ours = nullptr;
        const auto current = X11Symbols::getInstance()->xSetIOErrorHandler (nullptr);

        if (current != ioErrorHandler)
            X11Symbols::getInstance()->xSetIOErrorHandler (current);
    }
}

#if JUCE_DEBUG && ! defined (JUCE_DEBUG_XERRORS)]=])
    korvane_corriger("${_x11}/juce_linux_XWindowSystem.cpp"
        [=[    String displayName (getenv ("DISPLAY"));

    if (displayName.isEmpty())
        displayName = ":0.0";
]=]
        [=[    const String displayName (XDisplayProbe::displayName());

    if (! XDisplayProbe::answers (displayName.toStdString()))
        return false;
]=])
    korvane_corriger("${_x11}/juce_linux_XWindowSystem.cpp"
        [=[    // No X Server running
    if (display == nullptr)
        return false;
]=]
        [=[    // No X Server running
    if (display == nullptr)
        return false;

    if (! JUCEApplicationBase::isStandaloneApp())
        PluginDisplayLoss::survive (display, displayGone, this);
]=])
    korvane_corriger("${_x11}/juce_linux_XWindowSystem.cpp"
        [=[        jassert (display != nullptr);

        {
            XWindowSystemUtilities::ScopedXLock xLock;

            X11Symbols::getInstance()->xDestroyWindow (display, juce_messageWindowHandle);]=]
        [=[        jassert (display != nullptr);

        // A server that has stopped answering would hold the sync below, and the close, for
        // ever: its connection is cut first, so that Xlib's calls on it fail at once.
        if (! displayLost && PluginDisplayLoss::ours.load() == display
            && ! XDisplayProbe::answers (XDisplayProbe::displayName()))
            ::shutdown (X11Symbols::getInstance()->xConnectionNumber (display), SHUT_RDWR);

        {
            XWindowSystemUtilities::ScopedXLock xLock;

            X11Symbols::getInstance()->xDestroyWindow (display, juce_messageWindowHandle);]=])
    korvane_corriger("${_x11}/juce_linux_XWindowSystem.cpp"
        [=[        LinuxEventLoop::unregisterFdCallback (X11Symbols::getInstance()->xConnectionNumber (display));

        {
            XWindowSystemUtilities::ScopedXLock xLock;
            X11Symbols::getInstance()->xCloseDisplay (display);]=]
        [=[        if (! displayLost)
            LinuxEventLoop::unregisterFdCallback (X11Symbols::getInstance()->xConnectionNumber (display));

        PluginDisplayLoss::forget (display);

        {
            XWindowSystemUtilities::ScopedXLock xLock;
            X11Symbols::getInstance()->xCloseDisplay (display);]=])
    korvane_corriger("${_x11}/juce_linux_XWindowSystem.cpp"
        [=[//==============================================================================
JUCE_IMPLEMENT_SINGLETON (XWindowSystem)
]=]
        [=[//==============================================================================
bool XWindowSystem::isDisplayReachable()
{
    // Asked for every view: an open connection may lead to a server that has frozen since.
    if (! XDisplayProbe::answers (XDisplayProbe::displayName()))
        return false;

    const MessageManagerLock mmLock;

    if (auto* existing = getInstanceWithoutCreating())
        return existing->xIsAvailable && ! existing->displayLost;

    if (getInstance()->isX11Available())
        return true;

    deleteInstance();
    return false;
}

void XWindowSystem::displayGone (::Display* d, void* system)
{
    auto& self = *static_cast<XWindowSystem*> (system);

    // Xlib takes the display's user lock for the exit it expects, and keeps it when this
    // returns: every XLockDisplay of another thread (ScopedXLock) would then wait for ever.
    X11Symbols::getInstance()->xUnlockDisplay (d);

    // Xlib leaves the dead connection in place and makes each call on it return at once; its
    // descriptor reads as ready for ever, which would keep the event loop spinning.
    if (! self.displayLost.exchange (true))
        LinuxEventLoop::unregisterFdCallback (X11Symbols::getInstance()->xConnectionNumber (d));
}

JUCE_IMPLEMENT_SINGLETON (XWindowSystem)
]=])
    korvane_corriger("${_x11}/juce_linux_XWindowSystem.h"
        [=[    bool isX11Available() const noexcept  { return xIsAvailable; }
]=]
        [=[    bool isX11Available() const noexcept  { return xIsAvailable; }

    /** Whether an editor may be shown: the display answers within a bound, and the
        connection to it, if open, has not broken. Opens it the first time. */
    static bool isDisplayReachable();
]=])
    korvane_corriger("${_x11}/juce_linux_XWindowSystem.h"
        [=[    static void windowMessageReceive (XEvent&);

    //==============================================================================
    bool xIsAvailable = false;
]=]
        [=[    static void windowMessageReceive (XEvent&);
    static void displayGone (::Display*, void*);

    //==============================================================================
    bool xIsAvailable = false;
    std::atomic<bool> displayLost { false };
]=])
    korvane_corriger("${_enveloppe}"
        [=[            if (mayCreateEditor)
                return new JuceVST3Editor (*this, *audioProcessor);]=]
        [=[           #if JUCE_LINUX || JUCE_BSD
            if (mayCreateEditor && ! XWindowSystem::isDisplayReachable())
                return nullptr;
           #endif

            if (mayCreateEditor)
                return new JuceVST3Editor (*this, *audioProcessor);]=])
    # --- end of the display ---
    # --- Windows (MinGW): the dark mode. ---
    # Built with MinGW, JUCE never asked Windows for its app mode (the whole query was left
    # out), so the editor stayed light under "Choose your app mode: Dark". MinGW's juce_core
    # has no getWindowsVersionInfo: the version comes from ntdll's RtlGetVersion, as JUCE's
    # other Windows builds take it. Where uxtheme has no ShouldAppsUseDarkMode entry
    # (ordinal 132; Wine's has none), the setting is read where Windows keeps it,
    # AppsUseLightTheme; high contrast still wins, and the ImmersiveColorSet notification
    # reads it again. Other Windows builds keep JUCE's path.
    set(_fenetrage "juce_gui_basics/native/juce_win32_Windowing.cpp")
    korvane_corriger("${_fenetrage}"
        [=[#if ! JUCE_MINGW
extern RTL_OSVERSIONINFOW getWindowsVersionInfo();
#endif]=]
        [=[#if ! JUCE_MINGW
extern RTL_OSVERSIONINFOW getWindowsVersionInfo();
#else
static RTL_OSVERSIONINFOW getWindowsVersionInfo()
{
    RTL_OSVERSIONINFOW versionInfo {};

    if (auto* ntdll = GetModuleHandleW (L"ntdll.dll"))
    {
        using RtlGetVersionFunc = LONG (WINAPI*) (PRTL_OSVERSIONINFOW);

        if (auto* rtlGetVersion = (RtlGetVersionFunc) (void*) GetProcAddress (ntdll, "RtlGetVersion"))
        {
            versionInfo.dwOSVersionInfoSize = sizeof (versionInfo);

            if (rtlGetVersion (&versionInfo) != 0)
                versionInfo = {};
        }
    }

    return versionInfo;
}
#endif]=])
    korvane_corriger("${_fenetrage}"
        [=[       #if ! JUCE_MINGW
        const auto winVer = getWindowsVersionInfo();

        if (winVer.dwMajorVersion >= 10 && winVer.dwBuildNumber >= 17763)
        {
            const auto uxtheme = "uxtheme.dll";
            LoadLibraryA (uxtheme);
            const auto uxthemeModule = GetModuleHandleA (uxtheme);

            if (uxthemeModule != nullptr)
            {
                shouldAppsUseDarkMode = (ShouldAppsUseDarkModeFunc) GetProcAddress (uxthemeModule, MAKEINTRESOURCEA (132));

                if (shouldAppsUseDarkMode != nullptr)
                    darkModeEnabled = shouldAppsUseDarkMode() && ! isHighContrast();
            }
        }
       #endif
    }]=]
        [=[        const auto winVer = getWindowsVersionInfo();

        if (winVer.dwMajorVersion >= 10 && winVer.dwBuildNumber >= 17763)
        {
            const auto uxtheme = "uxtheme.dll";
            LoadLibraryA (uxtheme);
            const auto uxthemeModule = GetModuleHandleA (uxtheme);

            if (uxthemeModule != nullptr)
                shouldAppsUseDarkMode = (ShouldAppsUseDarkModeFunc) (void*) GetProcAddress (uxthemeModule, MAKEINTRESOURCEA (132));

           #if JUCE_MINGW
            followsSystem = true;
           #else
            followsSystem = shouldAppsUseDarkMode != nullptr;
           #endif

            if (followsSystem)
                darkModeEnabled = appsUseDarkMode() && ! isHighContrast();
        }
    }]=])
    korvane_corriger("${_fenetrage}"
        [=[    void colourSetChanged()
    {
        if (shouldAppsUseDarkMode != nullptr)
        {
            const auto wasDarkModeEnabled = std::exchange (darkModeEnabled, shouldAppsUseDarkMode() && ! isHighContrast());]=]
        [=[    bool appsUseDarkMode() const
    {
        if (shouldAppsUseDarkMode != nullptr)
            return shouldAppsUseDarkMode();

        HKEY key = nullptr;

        if (RegOpenKeyExW (HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                           0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return false;

        DWORD type = 0, light = 1, size = sizeof (light);
        const auto read = RegQueryValueExW (key, L"AppsUseLightTheme", nullptr, &type, (LPBYTE) &light, &size);
        RegCloseKey (key);
        return read == ERROR_SUCCESS && type == REG_DWORD && light == 0;
    }

    void colourSetChanged()
    {
        if (followsSystem)
        {
            const auto wasDarkModeEnabled = std::exchange (darkModeEnabled, appsUseDarkMode() && ! isHighContrast());]=])
    korvane_corriger("${_fenetrage}"
        [=[    ShouldAppsUseDarkModeFunc shouldAppsUseDarkMode = nullptr;
]=]
        [=[    ShouldAppsUseDarkModeFunc shouldAppsUseDarkMode = nullptr;
    bool followsSystem = false;
]=])
    # --- end of Windows (MinGW): the dark mode ---

    # JUCE's package config, with the module path moved to the copy.
    file(READ "${_juce_config}" _config)
    string(REPLACE "${KORVANE_JUCE_SOURCE}" "${_modules}" _config "${_config}")
    string(REPLACE "\${CMAKE_CURRENT_LIST_DIR}/LV2_HELPER.cmake" "${_juce_config_dir}/LV2_HELPER.cmake" _config "${_config}")
    file(WRITE "${_copie}/config/JUCEConfig.cmake" "${_config}")
    configure_file("${_juce_config_dir}/JUCEConfigVersion.cmake" "${_copie}/config/JUCEConfigVersion.cmake" COPYONLY)
    file(WRITE "${_marque}" "${_etat}")
endif()

find_package(JUCE 7.0.5 CONFIG REQUIRED PATHS "${_copie}/config" NO_DEFAULT_PATH)
