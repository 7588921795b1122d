'use strict'
// The real programs for the module's tests: kinewipe on a virtual unit
// (kinewipe-unit, unit timing, on a pty behind a link) with its remote on
// loopback, and the unit's packet log read back.

const fs = require('node:fs')
const os = require('node:os')
const path = require('node:path')
const http = require('node:http')
const { spawn } = require('node:child_process')
const WebSocket = require('ws')
const { reaped } = require('./reaper')

const kBuild = path.resolve(process.env.KINEWIPE_BUILD ?? path.join(__dirname, '..', '..', '..', 'build'))
const kKinewipe = path.join(kBuild, 'app', 'kinewipe')
const kUnit = path.join(kBuild, 'sim', 'kinewipe-unit')
const kRenderer = path.join(kBuild, 'assets', 'assets-render-icon')

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms))

// Starts `program` and resolves with the first match of `pattern` in what it prints.
function launch(program, args, env, pattern) {
	const child = reaped(spawn(program, args, { env, stdio: ['ignore', 'pipe', 'pipe'] }))
	child.printed = ''
	return new Promise((resolve, reject) => {
		const timer = setTimeout(() => reject(new Error(`${path.basename(program)} did not start:\n${child.printed}`)), 20000)
		const look = (chunk) => {
			child.printed += chunk.toString()
			const match = child.printed.match(pattern)
			if (match) {
				clearTimeout(timer)
				resolve({ child, match })
			}
		}
		child.stdout.on('data', look)
		child.stderr.on('data', look)
		child.once('exit', (code) => {
			clearTimeout(timer)
			reject(new Error(`${path.basename(program)} ended (${code}):\n${child.printed}`))
		})
	})
}

async function end(child, signal = 'SIGTERM') {
	if (!child || child.exitCode !== null || child.signalCode !== null) return
	child.kill(signal)
	const timer = setTimeout(() => child.kill('SIGKILL'), 5000)
	await child.exited
	clearTimeout(timer)
}

// "  12.345678  81 01 03 11 01 01 02 01 02 FF     LINE A input 2  → 90 41 FF ..." -> the packet's bytes.
function packets_in(log) {
	const packets = []
	for (const line of log.split('\n')) {
		const match = line.match(/^\s*\d+\.\d+\s{2}((?:[0-9A-F]{2} )*FF)\b/)
		if (match) packets.push(match[1])
	}
	return packets
}

class Rig {
	constructor() {
		this.folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kinewipe-companion-'))
		this.link = path.join(this.folder, 'xv-d1000')
		this.logFile = path.join(this.folder, 'unit.log')
		const runtime = path.join(this.folder, 'run')
		fs.mkdirSync(runtime, { mode: 0o700 })
		this.env = { ...process.env, QT_QPA_PLATFORM: 'offscreen', XDG_CONFIG_HOME: this.folder, XDG_RUNTIME_DIR: runtime }
		this.unit = null
		this.panel = null
		this.port = 0
	}

	static async start(options = {}) {
		const rig = new Rig()
		await rig.startUnit()
		await rig.startPanel(options)
		return rig
	}

	async startUnit() {
		const args = ['--headless', '--timing', 'unit', '--link', this.link, '--log', this.logFile]
		this.unit = (await launch(kUnit, args, this.env, /\/dev\/pts\/\d+/)).child
	}

	// kinewipe on the unit; on the port it had before, when started again.
	async startPanel({ token } = {}) {
		this.token = token ?? this.token
		const args = ['--port', this.link, '--remote', `127.0.0.1:${this.port}`]
		if (this.token) args.push('--remote-token', this.token)
		const { child, match } = await launch(kKinewipe, args, this.env, /web remote on http:\/\/127\.0\.0\.1:(\d+)\//)
		this.panel = child
		this.port = Number(match[1])
		// The start-up sequence goes out first.
		await this.settled(0, 300)
	}

	async stopPanel() {
		await end(this.panel)
		this.panel = null
	}

	async killUnit() {
		await end(this.unit, 'SIGKILL')
		this.unit = null
	}

	packets() {
		return fs.existsSync(this.logFile) ? packets_in(fs.readFileSync(this.logFile, 'utf8')) : []
	}

	// The packets after the first `from`, once none has come for `quietMs`.
	async settled(from, quietMs = 200, timeoutMs = 15000) {
		const began = performance.now()
		let count = -1
		let since = performance.now()
		for (;;) {
			const now = this.packets().length
			if (now !== count) {
				count = now
				since = performance.now()
			} else if (performance.now() - since >= quietMs) break
			if (performance.now() - began > timeoutMs) throw new Error(`the line did not settle in ${timeoutMs} ms`)
			await sleep(20)
		}
		return this.packets().slice(from)
	}

	// A request straight to the program, not through the module.
	request(method, route, json) {
		return request_to(this.port, method, route, json, this.token)
	}

	async state() {
		return (await this.request('GET', '/api/state')).body
	}

	// A second client of the event stream: when each state reached it.
	async observe() {
		const headers = this.token ? { Authorization: `Bearer ${this.token}` } : {}
		const socket = new WebSocket(`ws://127.0.0.1:${this.port}/api/events`, { headers })
		const observer = { states: [], socket }
		socket.on('message', (data) => observer.states.push({ at: performance.now(), state: JSON.parse(data.toString()) }))
		await new Promise((resolve, reject) => {
			socket.once('open', resolve)
			socket.once('error', reject)
		})
		// The first state, at once.
		while (!observer.states.length) await sleep(5)
		// When the first state after `since` that passes `test` arrived.
		observer.first = async (since, test, what, timeoutMs = 10000) => {
			const began = performance.now()
			for (;;) {
				const seen = observer.states.find((s) => s.at >= since && test(s.state))
				if (seen) return seen.at
				if (performance.now() - began > timeoutMs) throw new Error(`the program never sent ${what}`)
				await sleep(2)
			}
		}
		return observer
	}

	async stop() {
		await end(this.panel)
		await end(this.unit)
		fs.rmSync(this.folder, { recursive: true, force: true })
	}
}

function request_to(port, method, route, json, token) {
	const payload = json === undefined ? null : Buffer.from(JSON.stringify(json))
	return new Promise((resolve, reject) => {
		const headers = token ? { Authorization: `Bearer ${token}` } : {}
		if (payload) Object.assign(headers, { 'Content-Type': 'application/json', 'Content-Length': payload.length })
		const request = http.request({ host: '127.0.0.1', port, method, path: route, headers }, (response) => {
			let text = ''
			response.setEncoding('utf8')
			response.on('data', (chunk) => (text += chunk))
			response.on('end', () => {
				let body = null
				try {
					body = JSON.parse(text)
				} catch {
					body = text
				}
				resolve({ status: response.statusCode, body })
			})
		})
		request.on('error', reject)
		request.end(payload ?? undefined)
	})
}

module.exports = { Rig, request_to, sleep, kRenderer, kBuild }
