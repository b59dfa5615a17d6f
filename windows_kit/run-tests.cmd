@echo off
rem Runs every test of the kit and writes results.txt beside this file.
rem Exit status 0 only when no test failed. Started from Explorer (its
rem command line names this file), it waits for a key at the end, so that
rem the window stays open to be read.
setlocal
set "kit_started=%cmdcmdline:"=%"
call set "kit_rest=%%kit_started:%~f0=%%"
set "kit_pause="
if /i not "%kit_rest%"=="%kit_started%" set "kit_pause=1"
if not exist "%~dp0bin\kit_runner.exe" goto not_unpacked
"%~dp0bin\kit_runner.exe"
set "kit_status=%errorlevel%"
goto end

:not_unpacked
echo This folder has no bin\kit_runner.exe: unpack the whole archive first.
echo In Explorer, right-click windows-kit.zip, choose Extract All, and run
echo run-tests.cmd in the folder it makes. Run from inside the zip, Windows
echo unpacks only this one file.
set "kit_status=2"

:end
if defined kit_pause pause
exit /b %kit_status%
