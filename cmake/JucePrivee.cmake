# Builds a private copy of the installed JUCE modules with our ten fixes applied (each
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
    // The timeout only picks up a descriptor registered while the thread waited.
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

    # JUCE's package config, with the module path moved to the copy.
    file(READ "${_juce_config}" _config)
    string(REPLACE "${KORVANE_JUCE_SOURCE}" "${_modules}" _config "${_config}")
    string(REPLACE "\${CMAKE_CURRENT_LIST_DIR}/LV2_HELPER.cmake" "${_juce_config_dir}/LV2_HELPER.cmake" _config "${_config}")
    file(WRITE "${_copie}/config/JUCEConfig.cmake" "${_config}")
    configure_file("${_juce_config_dir}/JUCEConfigVersion.cmake" "${_copie}/config/JUCEConfigVersion.cmake" COPYONLY)
    file(WRITE "${_marque}" "${_etat}")
endif()

find_package(JUCE 7.0.5 CONFIG REQUIRED PATHS "${_copie}/config" NO_DEFAULT_PATH)
